#!/usr/bin/env bash
# Starts the Windows program under Wine again and again and counts how many
# starts reach the title, to measure how often a start hangs (a measurement,
# not a test: nothing fails when some do).
#   wine_starts.sh ZIP STARTS [WORKERS] [WORK_DIR]
# WORKERS (8 by default) run side by side, each with an X server and a copy
# of a Wine prefix of its own (made once in WORK_DIR, by default a scratch
# folder), and run their share of the STARTS one after another. A start has
# reached the title when the white call for Enter shows within 60 s; one
# that shows no title by then while the program still runs has hung, and
# every thread's stack is kept in WORK_DIR/hang-N.stacks (named from the
# unstripped build-windows/game/snowrace.exe where there is one) with Wine's
# output in hang-N.log. Prints one line a start and a summary at the end.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] && [ $# -le 4 ] || { echo "usage: wine_starts.sh ZIP STARTS [WORKERS] [WORK_DIR]" >&2; exit 2; }
zip=$1 starts=$2 workers=${3:-8}
[ -f "$zip" ] || { echo "wine_starts: no zip $zip" >&2; exit 1; }
if [ $# -eq 4 ]; then
  mkdir -p "$4"
  work=$(cd "$4" && pwd)
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/wine-starts.XXXXXX")
fi
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
bash "$source_dir/tests/windows/make_prefix.sh" "$work/prefix" > /dev/null
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/unpacked"
program=$(find "$work/unpacked" -name snowrace.exe)
[ -n "$program" ] || { echo "wine_starts: $zip holds no snowrace.exe" >&2; exit 1; }

# The tests' wine_stacks, defined here alone: the rest of their lib.sh sets
# up a test.
eval "$(sed -n '/^wine_stacks() {/,/^}/p' "$source_dir/tests/windows/lib.sh")"

# Worker $1's starts: $1, $1 + WORKERS, ... Each start's verdict is a line
# of worker-$1.results: "N title SECONDS", "N hang" or "N ended STATUS".
worker() {
  local id=$1 n dir xvfb shot end status
  dir=$work/worker-$id
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -a "$work/prefix" "$dir/prefix"
  export WINEPREFIX=$dir/prefix
  Xvfb -displayfd 3 -screen 0 640x480x16 -nolisten tcp -noreset 3> "$dir/display" > "$dir/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "wine_starts: worker $id: Xvfb did not start" >&2; kill "$xvfb"; return 1; }
  export DISPLAY=":$(tr -d '\n' < "$dir/display")"
  : > "$dir/results"
  for (( n = id; n < starts; n += workers )); do
    (cd "$(dirname "$program")" && exec timeout -s KILL 120 wine "$program") > "$dir/game.log" 2>&1 &
    local game=$! verdict=hang start=$SECONDS
    end=$(( SECONDS + 60 ))
    while [ $SECONDS -lt $end ]; do
      if ! kill -0 "$game" 2> /dev/null; then
        status=0; wait "$game" || status=$?
        verdict="ended $status"; game=
        break
      fi
      # The white call for Enter: at least 120 of the strip's pixels.
      shot=$(timeout 20 import -window root -crop 200x12+220+398 +repage -depth 8 rgb:- 2> /dev/null \
        | od -An -v -tu1 -w3 | awk '$1 > 245 && $2 > 245 && $3 > 245 { n++ } END { print n + 0 }') || shot=0
      if [ "$shot" -ge 120 ]; then verdict="title $(( SECONDS - start ))"; break; fi
      sleep 0.25
    done
    if [ "$verdict" = hang ]; then
      cp "$dir/game.log" "$work/hang-$n.log"
      WORK=$dir wine_stacks snowrace.exe "$source_dir/build-windows/game/snowrace.exe" > "$work/hang-$n.stacks" 2>&1 || true
    fi
    echo "$n $verdict" | tee -a "$dir/results"
    timeout 30 wineserver -k 2> /dev/null || true
    [ -n "$game" ] && { wait "$game" 2> /dev/null || true; }
    timeout 30 wineserver -w 2> /dev/null || true
  done
  kill "$xvfb" 2> /dev/null || true
  wait "$xvfb" 2> /dev/null || true
}

# A worker's shell reports each program that wineserver -k killed; those
# lines are left out of its errors.
pids=()
for (( id = 0; id < workers && id < starts; id++ )); do
  worker "$id" 2> "$work/worker-$id.errors" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
cat "$work"/worker-*.errors | grep -v ' Killed ' >&2 || true
cat "$work"/worker-*/results > "$work/results"
titles=$(grep -c ' title ' "$work/results" || true)
hangs=$(grep -c ' hang$' "$work/results" || true)
ended=$(grep -c ' ended ' "$work/results" || true)
echo "wine_starts: $(wc -l < "$work/results") of $starts starts: $titles reached the title, $hangs hung, $ended ended before it ($work)"
[ "$failed" = 0 ] && [ "$(wc -l < "$work/results")" = "$starts" ] || { echo "wine_starts: a worker failed" >&2; exit 1; }
