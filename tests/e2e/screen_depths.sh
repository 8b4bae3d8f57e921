#!/usr/bin/env bash
# Screens on which the library would show the game's 16-bit colours wrong,
# without a word: 15 bits a pixel, where it copies the 16-bit pixels as
# they are, and 8 bits with a palette, which the game never sets. The game
# says "Unable to set gfx mode" there, once, and ends with status 1, as on a
# display that refuses the mode. (On 16 and 24 bits it plays: every other
# test, and fullscreen_mode.sh at 24.)
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

for depth in 15 8; do
  XVFB_SCREEN=640x480x$depth start_xvfb
  : >"$XMESSAGE_LOG"
  start_game "$SOURCE_DIR"
  wait_game 20
  [ "$STATUS" = 1 ] || fail "a $depth-bit screen: exit status $STATUS, expected 1"
  [ "$(wc -l <"$XMESSAGE_LOG")" = 1 ] && grep -qF "Unable to set gfx mode" "$XMESSAGE_LOG" ||
    fail "a $depth-bit screen: not one message \"Unable to set gfx mode\": $(cat "$XMESSAGE_LOG")"
  stop_server
done
echo "PASS"
