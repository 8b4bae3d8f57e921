#!/usr/bin/env bash
# Which data the program reads, with a copy of it laid out as installed
# (games/snowrace, its data $3 from there) and started from an unrelated
# folder that holds a sheet of its own, 32 x 32 pixels: the program's own
# data wins and the title shows; a damaged sheet in its own data folder is
# named there by its whole path; only without its own data does it read the
# unrelated sheet, and then says where that one lies.
SNOWRACE=$1 SOURCE_DIR=$2 DATA_FROM_PROGRAM=$3
. "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/prefix/games" "$WORK/elsewhere/gfx"
prefix=$(cd "$WORK/prefix" && pwd -P) elsewhere=$(cd "$WORK/elsewhere" && pwd -P)
cp "$SNOWRACE" "$prefix/games/snowrace"
SNOWRACE=$prefix/games/snowrace
mkdir -p "$prefix/games/$DATA_FROM_PROGRAM"
data=$(cd "$prefix/games/$DATA_FROM_PROGRAM" && pwd -P)
cp -r "$SOURCE_DIR/gfx" "$SOURCE_DIR/sfx" "$data/"
convert -size 32x32 xc:red "BMP3:$elsewhere/gfx/gfx.bmp" || fail "cannot make the unrelated sheet"

# Starts the game from the unrelated folder: status 1 and one message
# saying $2.
refused() {
  : >"$XMESSAGE_LOG"
  start_game "$elsewhere"
  wait_game 20
  [ "$STATUS" = 1 ] || fail "$1: exit status $STATUS, expected 1"
  [ "$(wc -l <"$XMESSAGE_LOG")" = 1 ] || fail "$1: expected one message, got: $(cat "$XMESSAGE_LOG")"
  grep -qF "$2" "$XMESSAGE_LOG" || fail "$1: the message does not say \"$2\": $(cat "$XMESSAGE_LOG")"
}

start_xvfb
start_game "$elsewhere"
wait_window 20 snowrace
wait_screen title is_title 20
press_key Return
wait_screen field is_field 10
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "its own data: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "its own data: unexpected message: $(cat "$XMESSAGE_LOG")"

head -c 1000 "$SOURCE_DIR/gfx/gfx.bmp" >"$data/gfx/gfx.bmp"
refused "a damaged sheet of its own" "Unable to load $data/gfx/gfx.bmp: the pixel data is truncated."
rm -r "$data"
refused "no data of its own" "Unable to load $elsewhere/gfx/gfx.bmp: it is smaller than 450 x 132 pixels."
echo "PASS"
