#!/usr/bin/env bash
# The title without and with a pad. Without one the library's joystick
# set-up succeeds with no joystick; a yellow line below the call for Enter
# then says that player 1 needs one, and Enter still opens a round. With
# the stand-in pad of pad_round.sh ($3, preloaded) on the library's Linux
# joystick driver, the line is not there and every other pixel is as
# without a pad.
SNOWRACE=$1 SOURCE_DIR=$2 FAKE_PAD=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

[ -f "$FAKE_PAD" ] || fail "no preload library $FAKE_PAD"
play_and_quit() {
  open_round "$1_field"
  quit_with_escape 10
  [ "$STATUS" = 0 ] || fail "$1: Esc during play: exit status $STATUS, expected 0"
}

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen no_pad no_pad_title 20
masked no_pad
play_and_quit no_pad

open_fake_pad
preload "$FAKE_PAD"
GAME_WRAPPER=(env "${PRELOAD[@]}" FAKE_PAD_DEVICE="$PAD")
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen pad pad_title 20
colour_count pad "$LINE_BAND" 100 100 120
[ "$N" = 7680 ] || fail "with a pad the line's rows are not the panel colour alone"
play_and_quit pad
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
