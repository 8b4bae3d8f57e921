#!/usr/bin/env bash
# A damaged sprite sheet ends the program with status 1 and one message,
# shown through xmessage, naming gfx/gfx.bmp and what is wrong with it.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

start_xvfb
data=$(copy_data)
check() {
  local what=$1 reason=$2
  : >"$XMESSAGE_LOG"
  start_game "$data"
  wait_game 20
  [ "$STATUS" = 1 ] || fail "$what: exit status $STATUS, expected 1"
  [ "$(wc -l <"$XMESSAGE_LOG")" = 1 ] || fail "$what: expected one message, got: $(cat "$XMESSAGE_LOG")"
  grep -q "gfx/gfx.bmp: $reason" "$XMESSAGE_LOG" || fail "$what: message does not say \"gfx/gfx.bmp: $reason\": $(cat "$XMESSAGE_LOG")"
}

head -c 1000 "$SOURCE_DIR/gfx/gfx.bmp" >"$data/gfx/gfx.bmp"
check "a truncated sheet" "the pixel data is truncated"
rm "$data/gfx/gfx.bmp"
check "a missing sheet" "the file is missing"
echo "PASS"
