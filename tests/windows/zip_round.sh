#!/usr/bin/env bash
# The zip's program under Wine, unpacked into a folder whose name has
# letters outside ASCII: the title comes up, pixel for pixel the Linux
# program's title under the same kind of X server; Enter opens a round,
# player 2 walks, Esc ends the program with status 0 and no message.
#   zip_round.sh SOURCE_DIR PREFIX ZIP LINUX_PROGRAM
SOURCE_DIR=$1 PREFIX=$2 ZIP=$3 SNOWRACE=$4
. "$(dirname "$0")/lib.sh"
. "$SOURCE_DIR/tests/e2e/play_lib.sh"

folder="$WORK/Schnee Ränne ❄"
unpack_zip "$ZIP" "$folder"

start_wine_x 640x480x16
# Started from the scratch folder, not its own: it finds its data beside itself.
start_wine_game "$WORK" "$PROGRAM"
wait_window 90 snowrace
wait_title 90 windows_title
open_round opened
walk_player2 playing
quit_from_play 10
[ "$STATUS" = 0 ] || fail "Esc during play: exit status $STATUS, expected 0"
stop_server

# The Linux program's title under the same kind of X server: the picture the
# Windows one showed, pixel for pixel.
start_wine_x 640x480x16
start_game "$SOURCE_DIR"
wait_window 60 snowrace
wait_same_picture 60 linux_title "$WORK/windows_title.png"
{ kill_tree "$GAME_PID"; wait "$GAME_PID"; } 2>/dev/null; GAME_PID=
echo "PASS"
