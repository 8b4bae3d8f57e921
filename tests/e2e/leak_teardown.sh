#!/usr/bin/env bash
# The program built with AddressSanitizer and its leak checker plays a round
# in a real window, ended with Esc: at exit nothing of ours is left
# allocated, no memory error occurred, and the exit status is 0. The
# sanitized program runs at nearly full speed, so the round is played as a
# person would play it.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=98
export LSAN_OPTIONS=exitcode=97
# The sound library, probing for a device that is not there, keeps blocks
# of its own in a module the library unloads again, where no suppression
# can name them; the library's configuration file turns sound off instead,
# which is the same as a machine without a sound device to the game. HOME
# is the test's own (lib.sh).
printf '[sound]\ndigi_card = 0\nmidi_card = 0\n' >"$HOME/.allegrorc"

start_xvfb
start_game "$SOURCE_DIR"
wait_window 30 "$(basename "$SNOWRACE")"   # the window is named after the program
wait_screen title is_title 30
open_round opened
# The players land on their floors before they are moved.
wait_still landed 20
hold_key Left 0.5
press_key x
quit_with_escape 15
[ "$STATUS" = 0 ] || fail "a round with the leak checker: exit status $STATUS, expected 0"
echo "PASS"
