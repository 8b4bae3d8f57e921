#!/usr/bin/env bash
# The window's close button during play ends the program with status 0.
# Under Xvfb there is no window manager: close_window ($3) sends the
# WM_DELETE_WINDOW message a window manager would.
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3
. "$(dirname "$0")/lib.sh"

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen title is_title 20
open_round opened
hold_key Right 0.3
still_running "before the close button"

timeout 10 "$CLOSE_WINDOW" snowrace || fail "could not press the close button"
wait_game 10
[ "$STATUS" = 0 ] || fail "close button during play: exit status $STATUS, expected 0"
echo "PASS"
