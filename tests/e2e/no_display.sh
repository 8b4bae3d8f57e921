#!/usr/bin/env bash
# Without a display the program says "Unable to set gfx mode" and ends with
# status 1 (the message goes to the terminal, there being no X to show it).
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

unset DISPLAY
start_game "$SOURCE_DIR"
wait_game 20
[ "$STATUS" = 1 ] || fail "without a display: exit status $STATUS, expected 1"
grep -q "Unable to set gfx mode" "$WORK/game.log" || fail "no \"Unable to set gfx mode\" message"
echo "PASS"
