#!/usr/bin/env bash
# The game as a person sees it under Xvfb, with no sound device and no
# joystick: the title, Enter opens the doors over a field, player 2 walks
# and acts on the keyboard, Esc ends the program with status 0.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen title is_title 20
expect_colour title 200x200+20+200 100 100 120 95 "the title shows the panel colour"
expect_colour title 600x40+20+20 0 0 0 95 "the title has a black header band"
expect_colour title 60x12+16+463 255 0 0 5 "the version text is red"
expect_colour title 200x12+220+398 255 255 255 5 "the title asks for Enter in white"

open_round opened
expect_not_colour opened 200x200+220+140 100 100 120 50 "after Enter the middle shows the field"
expect_colour opened 80x200+10+200 100 100 120 90 "the left panel stays beside the field"
expect_colour opened 80x200+550+200 100 100 120 90 "the right panel stays beside the field"

walk_player2 playing
expect_not_colour playing 200x200+220+140 100 100 120 50 "play shows the field"
expect_colour playing 80x200+10+200 100 100 120 90 "the left side panel shows during play"
expect_colour playing 80x200+550+200 100 100 120 90 "the right side panel shows during play"
still_running "during play"
# Player 2 turned round and walked: the view is not what it was.
changed=$(differing_pixels rested playing) || fail "cannot compare the play screens"
[ "$changed" != 0 ] || fail "the keyboard moved nothing on the play screen"

quit_with_escape 10
[ "$STATUS" = 0 ] || fail "Esc during play: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
