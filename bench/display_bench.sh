#!/usr/bin/env bash
# Measures the per-frame copy to the real display under Xvfb, on a 16-bit
# and on a 24-bit X screen. Usage: bench/display_bench.sh [build dir] [frames]
set -euo pipefail
build="${1:-build}"
frames="${2:-500}"
program="$build/bench/display_bench"
[ -x "$program" ] || { echo "no $program: build the benchmarks first" >&2; exit 1; }
status=0
for depth in 16 24; do
    # Every run is bounded: Xvfb start-up and the measurement together.
    if ! timeout 60 xvfb-run -a -s "-screen 0 640x480x$depth" "$program" "$frames"; then
        echo "Xvfb ${depth}-bit: display_bench failed or timed out" >&2
        status=1
    fi
done
exit $status
