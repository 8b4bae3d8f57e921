#!/usr/bin/env bash
# Runs every benchmark briefly and fails when one stops with an error (an
# allocation counted in steady play, a typical frame whose grid went dirty)
# or a side-by-side figure is missing. No time is judged: the figures are
# read by people, from full runs. Usage: bench/smoke.sh PROGRAM
set -euo pipefail
program="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
if ! timeout 300 "$program" --benchmark_min_time=0.01 --benchmark_format=json > "$out"; then
    echo "$program failed or timed out" >&2
    exit 1
fi
if grep -q '"error_occurred": true' "$out"; then
    grep '"error_message"' "$out" >&2
    exit 1
fi
status=0
for name in 'BM_TypicalFrame' 'BM_GridImage/prepared:1' 'BM_GridImage/prepared:0'; do
    # The median of the runs, with the game's and the proxy's figures.
    if ! grep -A 30 "\"name\": \"$name/repeats:[0-9]*_median\"" "$out" | grep -q '"ratio"'; then
        echo "$name: no median ratio in the report" >&2
        status=1
    fi
done
for name in BM_WorldTicks BM_SettleQuiet BM_SettleFreshLevel BM_Generate BM_FrameAllocations BM_TickAllocations; do
    if ! grep -q "\"name\": \"$name\"" "$out"; then
        echo "$name: not in the report" >&2
        status=1
    fi
done
exit $status
