#!/usr/bin/env bash
# Player 1's pad under Wine. Wine's driver host for pads (winebus) reads
# them through SDL2, which reads the Linux joystick device that
# SDL_JOYSTICK_DEVICE names: here the stand-in pad's FIFO, answered for by
# fake_pad.so ($4, preloaded into every Wine process; SDL also asks it for
# the axis and button maps). The driver host starts with the prefix's
# wineserver and takes its environment then, so this test has a prefix of
# its own and sets it all before the first Wine process.
# The checks are those of e2e.pad_title and e2e.pad_round: the title without
# its no-pad line, every other pixel as the Linux program's title without a
# pad; then the Linux test's round (play_pad_round), on its level, seed 1
# (clock_at_second_1).
#   pad.sh SOURCE_DIR PREFIX ZIP FAKE_PAD LINUX_PROGRAM
SOURCE_DIR=$1 PREFIX=$2 ZIP=$3 FAKE_PAD=$4 SNOWRACE=$5
. "$(dirname "$0")/lib.sh"
. "$SOURCE_DIR/tests/e2e/play_lib.sh"

[ -f "$FAKE_PAD" ] || fail "no preload library $FAKE_PAD"
unpack_zip "$ZIP" "$WORK/game"

start_wine_x 640x480x16
# The Linux program's title without a pad, the reference for every pixel but
# the line's.
start_game "$SOURCE_DIR"
wait_window 60 snowrace
wait_screen no_pad no_pad_title 60
masked no_pad
{ kill_tree "$GAME_PID"; wait "$GAME_PID"; } 2>/dev/null; GAME_PID=

open_fake_pad
# SDL reads the device it names; udev would tell it of none.
export SDL_JOYSTICK_DEVICE=$PAD SDL_JOYSTICK_DISABLE_UDEV=1
preload "$FAKE_PAD"
export "${PRELOAD[@]}" FAKE_PAD_DEVICE=$PAD FAKE_PAD_AXES=6 FAKE_PAD_BUTTONS=12
clock_at_second_1
# Each step waits for the screen to come to rest, which under Wine on a busy
# machine takes a while.
GAME_TIMEOUT=400

start_wine_game "$WORK" "$PROGRAM"
wait_window 90 snowrace
wait_screen pad pad_title 90
colour_count pad "$LINE_BAND" 100 100 120
[ "$N" = 7680 ] || fail "with a pad the line's rows are not the panel colour alone"
open_round opened
wait_still landed 30
play_pad_round
quit_from_play 10
[ "$STATUS" = 0 ] || fail "Esc after the pad went away: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
