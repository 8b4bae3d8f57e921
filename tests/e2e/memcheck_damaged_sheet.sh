#!/usr/bin/env bash
# Under memcheck, a start that stops at a damaged sheet leaks nothing of ours
# and ends with status 1. (A whole round's teardown is checked by
# leak_teardown.sh with the leak sanitizer: under memcheck on a small machine
# the game runs too slowly to be played through the keyboard reliably.)
# Only definite leaks count: the library keeps some allocations of its own
# (X connection, sound and timer threads) reachable until process exit, and
# library.supp names the few it loses itself, by their caller in the
# library: the stacks are kept deep enough to reach it through ALSA's.
# Fair scheduling lets the input and timer threads run beside the main
# loop, which polls without sleeping.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

GAME_TIMEOUT=240
run_memcheck() {
  GAME_WRAPPER=(valgrind --quiet --fair-sched=yes --num-callers=50 --leak-check=full --errors-for-leak-kinds=definite
                --show-leak-kinds=definite --error-exitcode=99
                --suppressions="$(dirname "$0")/library.supp" --log-file="$WORK/valgrind.$1.log")
}

start_xvfb
data=$(copy_data)
printf 'BM' >"$data/gfx/gfx.bmp"
run_memcheck damaged
start_game "$data"
wait_game 60
[ "$STATUS" = 1 ] || { cat "$WORK/valgrind.damaged.log" >&2; fail "a damaged sheet under memcheck: exit status $STATUS, expected 1"; }
echo "PASS"
