#!/usr/bin/env bash
# The replay runner's window under Xvfb: a damaged or cut-short recording is
# refused before any window opens; a recorded round plays, pauses on Space,
# steps on Right with the exact frame of that tick on the screen, changes
# speed on + and -, and ends on Esc with status 0; with a log that differs
# it stops at the first differing tick and ends with status 1.
# Arguments: the replay runner, the checkout.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

# A long recording (65 s) to watch, so that a slow machine cannot reach its
# end before the test pauses it, and a short one to compare with a log.
SEED=251
INPUT="$SOURCE_DIR/tests/replays/climb_to_top.input"
SHORT_SEED=2
SHORT_INPUT="$SOURCE_DIR/tests/replays/block_knock_down.input"
SHORT_LOG="$SOURCE_DIR/tests/replays/block_knock_down.log"

start_xvfb

windows_open() { xwininfo -root -children | grep -c '^ *0x' || true; }

title() { xdotool search --name '^snowrace replay: ' getwindowname 2>/dev/null | head -n 1; }
title_tick() { title | sed -n 's/^snowrace replay: tick \([0-9]*\),.*/\1/p'; }

# Waits at most $1 seconds for the window title to match the regex $2.
wait_title() {
  for _ in $(seq $(( $1 * 10 ))); do
    title | grep -Eq "$2" && return 0
    sleep 0.1
  done
  fail "the title \"$(title)\" did not match \"$2\" within $1 s"
}

# Refused recordings: the runner's message, status 2, and no window.
printf '1 - -\n7 r' >"$WORK/cut_short.input"
printf '1 - -\n7 r q\n' >"$WORK/damaged.input"
for bad in cut_short damaged; do
  status=0
  (cd "$SOURCE_DIR" && timeout 20 "$SNOWRACE" --show "$SEED" "$WORK/$bad.input") >"$WORK/$bad.log" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "$bad recording: status $status, expected 2: $(cat "$WORK/$bad.log")"
  grep -q "^replay: $WORK/$bad.input:2: expected two pads" "$WORK/$bad.log" ||
    fail "$bad recording: no clear message: $(cat "$WORK/$bad.log")"
  [ "$(windows_open)" = 0 ] || fail "$bad recording: a window is left open"
done

GAME_ARGS=(--show "$SEED" "$INPUT")
start_game "$SOURCE_DIR"
wait_title 20 'tick [0-9]+, round 1, 1x$'
wait_title 10 'tick [1-9][0-9]+,'
press_key space
wait_title 5 ', paused$'
paused_at=$(title_tick)
sleep 0.5
[ "$(title_tick)" = "$paused_at" ] || fail "paused at tick $paused_at, then it went on to $(title_tick)"
press_key Right
wait_title 5 "tick $((paused_at + 1)), .*paused"
press_key Right
wait_title 5 "tick $((paused_at + 2)), .*paused"

# The window shows the frame that --frames writes for that tick (the 16-bit
# display reads back within a level or two per channel).
tick=$((paused_at + 2))
(cd "$SOURCE_DIR" && "$SNOWRACE" --frames "$WORK/frames" "$SEED" "$INPUT" "$tick" "$tick") ||
  fail "--frames for tick $tick"
screenshot stepped
differing=$(compare -metric AE -fuzz 2% "$WORK/stepped.png" "$WORK/frames/$(printf 'frame_%06d.bmp' "$tick")" null: 2>&1)
[ "$differing" = 0 ] || fail "the window at tick $tick differs from its frame in $differing pixels"

press_key plus
wait_title 5 ', 2x, paused$'
press_key minus
press_key minus
wait_title 5 ', 1/2x, paused$'
press_key space
wait_title 5 ', 1/2x$'
press_key Escape
wait_game 10
[ "$STATUS" = 0 ] || fail "Esc: exit status $STATUS, expected 0"
[ "$(windows_open)" = 0 ] || fail "a window is left open after Esc"

# A log that differs at tick 40: the run stops there, the state goes to
# standard error, and Esc ends it with status 1.
awk '$1 == 40 { $3 = "0000000000000000" } { print }' "$SHORT_LOG" >"$WORK/differs.log"
GAME_ARGS=(--show --expect "$WORK/differs.log" "$SHORT_SEED" "$SHORT_INPUT")
start_game "$SOURCE_DIR"
wait_title 20 '^snowrace replay: tick 40, round 1, 1x, differs from the log$'
sleep 0.3
[ "$(title_tick)" = 40 ] || fail "the run went on past the differing tick to $(title_tick)"
grep -q '^tick 40 differs$' "$WORK/game.log" || fail "no difference reported: $(cat "$WORK/game.log")"
grep -q '^state at tick 40:$' "$WORK/game.log" || fail "no state text for tick 40"
press_key Escape
wait_game 10
[ "$STATUS" = 1 ] || fail "Esc after a difference: exit status $STATUS, expected 1"
echo "PASS"
