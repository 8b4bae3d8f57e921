#!/usr/bin/env bash
# Builds the file fuzzer with clang (whatever compiler builds the game) and
# runs it for FUZZ_SECONDS (60 by default; set it higher for a run by hand).
# Usage: run_fuzz.sh SOURCE_DIR WORK_DIR CLANGXX [WARNING_FLAG...]
# The corpus grows in WORK_DIR/corpus from run to run; a crashing input is
# left in WORK_DIR/artifacts and fails the run.
set -euo pipefail
SOURCE_DIR=$1 WORK=$2 CLANGXX=$3
shift 3
SECONDS_TO_RUN=${FUZZ_SECONDS:-60}
mkdir -p "$WORK/seeds" "$WORK/corpus" "$WORK/artifacts"

flags=(-std=c++17 -g -O1 "$@" -I"$SOURCE_DIR/src" -I"$SOURCE_DIR/tests")
read -r -a allegro <<<"$(pkg-config --cflags --libs allegro)"
"$CLANGXX" "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "$SOURCE_DIR/fuzz/fuzz_files.cpp" "$SOURCE_DIR/src/common/file_check.cpp" "${allegro[@]}" -o "$WORK/fuzz_files"
"$CLANGXX" "${flags[@]}" "$SOURCE_DIR/fuzz/make_seeds.cpp" -o "$WORK/make_seeds"

"$WORK/make_seeds" "$WORK/seeds"
cp "$SOURCE_DIR"/gfx/*.bmp "$SOURCE_DIR"/sfx/*.wav "$WORK/seeds/" 2>/dev/null || true
cp "$SOURCE_DIR"/tests/fixtures/crashes/* "$WORK/seeds/" 2>/dev/null || true

status=0
timeout -s KILL $(( SECONDS_TO_RUN + 120 )) \
  "$WORK/fuzz_files" -max_total_time="$SECONDS_TO_RUN" -max_len=200000 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$WORK/artifacts/" -print_final_stats=1 "$WORK/corpus" "$WORK/seeds" || status=$?
if [ "$status" != 0 ]; then
  echo "The fuzzer found an input that breaks a check or a loader (exit $status):" >&2
  ls -l "$WORK/artifacts" >&2
  echo "Keep it as tests/fixtures/crashes/<name> and make the checks refuse it." >&2
fi
exit "$status"
