#!/usr/bin/env bash
# Builds one fuzzer with clang (whatever compiler builds the game) and runs
# it for FUZZ_SECONDS (60 by default; set it higher for a run by hand).
# Usage: run_fuzz.sh TARGET SOURCE_DIR WORK_DIR CLANGXX [WARNING_FLAG...]
#   TARGET file_checks: the data-file checks and the library's loaders
#   TARGET input_script: the replay runner's input reader
# The corpus grows in WORK_DIR/corpus from run to run; a crashing input is
# left in WORK_DIR/artifacts and fails the run.
set -euo pipefail
TARGET=$1 SOURCE_DIR=$2 WORK=$3 CLANGXX=$4
shift 4
SECONDS_TO_RUN=${FUZZ_SECONDS:-60}
mkdir -p "$WORK/seeds" "$WORK/corpus" "$WORK/artifacts"

flags=(-std=c++17 -g -O1 "$@" -I"$SOURCE_DIR/src" -I"$SOURCE_DIR/tests" -I"$SOURCE_DIR")
fuzz=(-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
# Per target: its sources, what it links, its seeds and its longest input.
case "$TARGET" in
file_checks)
    read -r -a allegro <<<"$(pkg-config --cflags --libs allegro)"
    "$CLANGXX" "${flags[@]}" "${fuzz[@]}" "$SOURCE_DIR/fuzz/fuzz_files.cpp" "$SOURCE_DIR/src/common/file_check.cpp" \
      "${allegro[@]}" -o "$WORK/fuzzer"
    "$CLANGXX" "${flags[@]}" "$SOURCE_DIR/fuzz/make_seeds.cpp" -o "$WORK/make_seeds"
    "$WORK/make_seeds" "$WORK/seeds"
    cp "$SOURCE_DIR"/gfx/*.bmp "$SOURCE_DIR"/sfx/*.wav "$WORK/seeds/" 2>/dev/null || true
    max_len=200000 ;;
input_script)
    # Lines past the reader's limit, and runs of them, fit in an input.
    "$CLANGXX" "${flags[@]}" "${fuzz[@]}" "$SOURCE_DIR/fuzz/fuzz_input_script.cpp" \
      "$SOURCE_DIR/replay/input_script.cpp" -o "$WORK/fuzzer"
    cp "$SOURCE_DIR"/tests/replays/*.input "$WORK/seeds/"
    max_len=8192 ;;
*) echo "run_fuzz.sh: unknown target '$TARGET' (file_checks or input_script)" >&2; exit 2 ;;
esac
cp "$SOURCE_DIR"/tests/fixtures/crashes/* "$WORK/seeds/" 2>/dev/null || true

status=0
timeout -s KILL $(( SECONDS_TO_RUN + 120 )) \
  "$WORK/fuzzer" -max_total_time="$SECONDS_TO_RUN" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$WORK/artifacts/" -print_final_stats=1 "$WORK/corpus" "$WORK/seeds" || status=$?
if [ "$status" != 0 ]; then
  echo "The fuzzer found an input that breaks $TARGET (exit $status):" >&2
  ls -l "$WORK/artifacts" >&2
  echo "Keep it as tests/fixtures/crashes/<name> and make $TARGET refuse it." >&2
fi
exit "$status"
