#!/usr/bin/env bash
# What a player hears, through the library's own ALSA driver: ALSA's default
# device is its `file` output, which writes the mixed
# stream to a WAVE file as fast as the driver sends it. The title is silent;
# player 2 jumps, touches a quake item, then shovels, and each sound is found
# in the stream by its waveform (find_samples.py), once, after the file's
# length read just before its key was pressed and before the next one's.
# The close button on the title and Enter then end the game with status 0.
#
# The level is fixed by the start time (the game seeds its generator with
# time(NULL)):
# at 1970-01-01 00:00:01 UTC the seed is 1, as in tests/replays/quake.input.
# There player 2 falls onto its floor in about 50 ticks, jumps on the spot
# with Space, and walking left touches the quake item at column 8 after 20
# ticks (the replay runner shows the same for 22 to 40 ticks held); with
# Down and X it then shovels the snow under its feet (within 1 to 20 ticks
# after the walk), before the quake's round ends 57 ticks after it.
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

command -v faketime >/dev/null || fail "faketime is not installed"
/usr/bin/python3 -c 'import numpy' 2>/dev/null || fail "python3-numpy is not installed"
GAME_WRAPPER=(env TZ=UTC faketime -f '@1970-01-01 00:00:01')

listen_through_file wav "$CAPTURE"

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen title is_title 20
hear_title 10
title_end=$TITLE_END

open_round opened
# Player 2 jumps from its floor, once it has landed there, and has landed
# again before it walks.
wait_still landed 20
jump_at=$(capture_size)
press_key space
wait_changed jumping landed 5
wait_still jumped 20
quake_at=$(capture_size)
hold_key Left 0.6
shovel_at=$(capture_size)
xdotool keydown Down
press_key x
xdotool keyup Down

echo "capture offsets: title to $title_end, jump $jump_at, quake $quake_at, shovel $shovel_at"
wait_screen ended is_title 20
timeout 10 "$CLOSE_WINDOW" snowrace || fail "could not press the close button"
enter_to_quit 5
[ "$STATUS" = 0 ] || fail "close button and Enter on the title: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"

expect_heard 0=silence "$title_end=any" "$jump_at=jump" "$quake_at=quake" "$shovel_at=shovel"
echo "PASS"
