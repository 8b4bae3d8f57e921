#!/usr/bin/env bash
# Under memcheck, a round played and ended with Esc, and a start that stops
# at a damaged sheet, leak nothing of ours and ends with the usual status.
# Only definite leaks count: the library keeps some allocations of its own
# (X connection, sound and timer threads) reachable until process exit, and
# library.supp names the few it loses itself.
# Fair scheduling lets the input and timer threads run beside the main
# loop, which polls without sleeping.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

GAME_TIMEOUT=240
run_memcheck() {
  GAME_WRAPPER=(valgrind --quiet --fair-sched=yes --leak-check=full --errors-for-leak-kinds=definite
                --show-leak-kinds=definite --error-exitcode=99
                --suppressions="$(dirname "$0")/library.supp" --log-file="$WORK/valgrind.$1.log")
}

# Under memcheck the game runs many times slower and catches up on missed
# ticks in bursts, so a short press can fall between two ticks it reads the
# keys in: keys are held for a second, and Enter is pressed again until the
# doors have opened.
start_xvfb
run_memcheck play
start_game "$SOURCE_DIR"
wait_window 60 snowrace
opened=
for attempt in $(seq 6); do
  hold_key Return 1
  for _ in $(seq 20); do
    sleep 0.5
    screenshot opened
    if [ "$(count_colour opened 200x200+220+140 100 100 120)" -le 20000 ]; then opened=yes; break 2; fi
  done
done
[ -n "$opened" ] || fail "the doors never opened under memcheck"
hold_key Left 1
hold_key x 1
for attempt in 1 2 3; do
  hold_key Escape 1
  wait_game 40
  [ "$STATUS" = running ] || break
done
[ "$STATUS" = 0 ] || { cat "$WORK/valgrind.play.log" >&2; fail "a round under memcheck: exit status $STATUS, expected 0"; }

data=$(copy_data)
printf 'BM' >"$data/gfx/gfx.bmp"
run_memcheck damaged
start_game "$data"
wait_game 60
[ "$STATUS" = 1 ] || { cat "$WORK/valgrind.damaged.log" >&2; fail "a damaged sheet under memcheck: exit status $STATUS, expected 1"; }
echo "PASS"
