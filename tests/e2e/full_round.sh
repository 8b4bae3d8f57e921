#!/usr/bin/env bash
# A whole round as a person plays it under Xvfb, with no sound device and no
# joystick: the title, Enter opens the doors, player 2 digs down through its
# own floor and drops out of the bottom of the shaft, the doors close and the
# title comes back with player 1's win on its scoreboard; the close button on
# the title and a press of Enter then end the program with status 0.
#
# The level is fixed by the start time: the game seeds its generator with the time
# in seconds, read a few tens of ms after start-up, so the seed is 2026-01-01
# 00:22:25 UTC or, rarely, the second after. In the first of those levels
# player 2 lands on Snow over an Empty cell, shovels it, falls to the bottom
# row, drops the snow into the Empty cell ahead of its body and shovels the
# bottom row; in the second it falls straight to the bottom row and shovels
# it. Player 1 stands still and nothing else ends the round. The replay
# runner shows this for both seeds with Down held from tick D and X held for
# H ticks every P ticks, for D 0..70, H 1..15 and P 25..150: player 2 always
# drops out of the bottom, unstruck and without a quake.
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

command -v faketime >/dev/null || fail "faketime is not installed"
GAME_WRAPPER=(env TZ=UTC faketime -f '@2026-01-01 00:22:25')
GAME_TIMEOUT=100

# Pixels of the rectangle 29x25 at ($2, $3) of screenshot $1 that differ from
# the token sprite $4 of the sheet (6 the win token, 7 the empty slot) laid on
# the panel colour: the top 25 rows of a slot, which the next slot leaves
# uncovered.
token_diff() {
  local sheet_x=$(( 1 + 30 * $4 ))
  convert "$SOURCE_DIR/gfx/gfx.bmp" -crop "29x25+$sheet_x+31" +repage \
    -fill 'rgb(100,100,120)' -opaque 'rgb(255,0,255)' "$WORK/token$4.png"
  convert "$WORK/$1.png" -crop "29x25+$2+$3" +repage "$WORK/slot.png"
  compare -metric AE -fuzz 5% "$WORK/token$4.png" "$WORK/slot.png" null: 2>&1 | cut -d' ' -f1
}

# Asserts that the slot at ($2, $3) of screenshot $1 shows token $4; $5 says
# what a person would see there.
expect_token() {
  local n
  n=$(token_diff "$1" "$2" "$3" "$4")
  [ "$n" -le 20 ] 2>/dev/null || fail "$5: $n of 725 pixels of the slot at $2,$3 of $1 differ"
}

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen title is_title 20
expect_colour title 600x40+20+20 0 0 0 95 "the title has a black header band"
expect_token title 250 120 7 "player 1 starts with an empty first slot"
expect_token title 250 145 7 "player 1 starts with an empty second slot"
expect_token title 350 120 7 "player 2 starts with an empty first slot"

open_round opened
expect_colour opened 80x200+10+200 100 100 120 90 "the left door stays open beside the field"
expect_colour opened 80x200+550+200 100 100 120 90 "the right door stays open beside the field"

dig_out_player2

wait_screen ended is_title 20
expect_token ended 250 120 6 "player 1's first slot shows a win token"
expect_token ended 250 145 7 "player 1's second slot is still empty"
expect_token ended 350 120 7 "player 2's first slot is still empty"
changed=$(compare -metric AE -fuzz 5% "$WORK/title.png" "$WORK/ended.png" null: 2>&1 || true)
[ "${changed%% *}" -le 2000 ] 2>/dev/null || fail "the title came back changed in $changed pixels, more than the win"

# A close request on the title is carried out only once Enter has been
# pressed and released.
timeout 10 "$CLOSE_WINDOW" snowrace || fail "could not press the close button"
wait_game 1; [ "$STATUS" = running ] || fail "the close button on the title ended the game at once"
enter_to_quit 5
[ "$STATUS" = 0 ] || fail "close button and Enter on the title: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
