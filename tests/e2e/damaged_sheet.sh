#!/usr/bin/env bash
# A damaged sprite sheet ends the program with status 1 and one message,
# shown through xmessage, naming gfx/gfx.bmp and what is wrong with it: the
# damaged sheet by its whole path in the copy of the data that the program
# was started from, a missing one with every folder looked in. The copy lies
# in a folder whose name holds a space and letters past ASCII, as a player's
# may: the library hands xmessage its text in 8-bit characters, each letter
# as its ISO 8859-1 byte, the character set of xmessage's own fonts, which
# then show it as it is (a letter past that set, here the Omega, becomes a
# "^" there: the library's X11 message knows no other way).
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

# Text $1, a UTF-8 path among it, as xmessage is handed it.
as_handed_to_xmessage() {
  python3 -c 'import os, sys
text = os.fsencode(sys.argv[1]).decode("utf-8")
sys.stdout.buffer.write("".join(c if ord(c) < 256 else "^" for c in text).encode("latin-1"))' "$1"
}

start_xvfb
data="$WORK/snow é Ω data"
mv "$(copy_data)" "$data" || fail "cannot move the data copy to $data"
data=$(cd "$data" && pwd -P)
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
    said=$(as_handed_to_xmessage "$said")
    LC_ALL=C grep -qF "$said" "$XMESSAGE_LOG" || fail "$what: message does not say \"$said\": $(cat "$XMESSAGE_LOG")"
  done
}

head -c 1000 "$SOURCE_DIR/gfx/gfx.bmp" >"$data/gfx/gfx.bmp"
check "a truncated sheet" "$data/gfx/gfx.bmp: the pixel data is truncated."
rm "$data/gfx/gfx.bmp"
check "a missing sheet" "gfx/gfx.bmp: the file is missing (looked in $(cd "$(dirname "$SNOWRACE")" && pwd -P), " \
  " and $data)."
echo "PASS"
