#!/usr/bin/env bash
# The title without and with a pad. Without one the library's joystick
# set-up succeeds with no joystick; a yellow line below the call for Enter
# then says that player 1 needs one, and Enter still opens a round. With
# the stand-in pad of pad_round.sh ($3, preloaded) on the library's Linux
# joystick driver, the line is not there and every other pixel is as
# without a pad.
SNOWRACE=$1 SOURCE_DIR=$2 FAKE_PAD=$3
. "$(dirname "$0")/lib.sh"

[ -f "$FAKE_PAD" ] || fail "no preload library $FAKE_PAD"
# The rows of the line (one row of the 8-pixel font at y 416) and a margin.
LINE_BAND=640x12+0+414

# Screenshot $1 with the line's rows painted over, as $1.masked.png.
masked() {
  convert "$WORK/$1.png" -fill black -draw "rectangle 0,414 639,425" "$WORK/$1.masked.png"
}
no_pad_title() {
  is_title "$1" || return 1
  colour_count "$1" "$LINE_BAND" 255 255 0
  [ "$N" -ge 300 ]
}
# The same as the title without a pad, but for the line's rows.
pad_title() {
  local differ
  is_title "$1" || return 1
  masked "$1"
  differ=$(differing_pixels no_pad.masked "$1.masked") || fail "cannot compare the titles"
  [ "$differ" = 0 ]
}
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
GAME_WRAPPER=(env LD_PRELOAD="$FAKE_PAD" FAKE_PAD_DEVICE="$PAD")
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen pad pad_title 20
colour_count pad "$LINE_BAND" 100 100 120
[ "$N" = 7680 ] || fail "with a pad the line's rows are not the panel colour alone"
play_and_quit pad
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
