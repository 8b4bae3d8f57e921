#!/usr/bin/env bash
# A damaged sprite sheet ends the program with status 1 and one message,
# shown through xmessage, naming gfx/gfx.bmp and what is wrong with it: the
# damaged sheet by its whole path in the copy of the data that the program
# was started from, a missing one with every folder looked in.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

start_xvfb
data=$(cd "$(copy_data)" && pwd -P)
# Runs the game on the data copy: status 1 and one message saying each of
# the texts after $1.
check() {
  local what=$1 said
  shift
  : >"$XMESSAGE_LOG"
  start_game "$data"
  wait_game 20
  [ "$STATUS" = 1 ] || fail "$what: exit status $STATUS, expected 1"
  [ "$(wc -l <"$XMESSAGE_LOG")" = 1 ] || fail "$what: expected one message, got: $(cat "$XMESSAGE_LOG")"
  for said in "$@"; do
    grep -qF "$said" "$XMESSAGE_LOG" || fail "$what: message does not say \"$said\": $(cat "$XMESSAGE_LOG")"
  done
}

head -c 1000 "$SOURCE_DIR/gfx/gfx.bmp" >"$data/gfx/gfx.bmp"
check "a truncated sheet" "$data/gfx/gfx.bmp: the pixel data is truncated."
rm "$data/gfx/gfx.bmp"
check "a missing sheet" "gfx/gfx.bmp: the file is missing (looked in $(cd "$(dirname "$SNOWRACE")" && pwd -P), " \
  " and $data)."
echo "PASS"
