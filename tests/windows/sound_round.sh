#!/usr/bin/env bash
# What a player hears from the zip's program under Wine, through Wine's ALSA
# driver: ALSA's default device is its `file` output writing into a FIFO that
# sound_sink.py drains at a sound card's pace into a WAVE file (a device that
# never waits would take Wine's DirectSound buffer faster than the library
# refills it). The title is silent; player 2 jumps from its floor, and the
# jump's sample is found in the stream by its waveform (find_samples.py),
# once, after the capture's length read just before Space went down. Esc then
# ends the program with status 0. The level is e2e.sound_round's, seed 1
# (clock_at_second_1): once player 2 has landed nothing else moves, so the
# jump is all there is to hear after Space.
#   sound_round.sh SOURCE_DIR PREFIX ZIP
SOURCE_DIR=$1 PREFIX=$2 ZIP=$3
. "$(dirname "$0")/lib.sh"
. "$SOURCE_DIR/tests/e2e/play_lib.sh"

/usr/bin/python3 -c 'import numpy' 2>/dev/null || fail "python3-numpy is not installed"
folder="$WORK/game"
unpack_zip "$ZIP" "$folder"

mkfifo "$WORK/device" || fail "cannot make the FIFO $WORK/device"
listen_through_file raw "$WORK/device"
# At half a card's pace: a busy machine's late refill of the library's
# buffer would otherwise be heard as a gap in the jump.
/usr/bin/python3 "$(dirname "$0")/sound_sink.py" "$WORK/device" "$CAPTURE" 0.5 2>"$WORK/sink.log" &
SINK_PID=$!
end_sink() { [ -n "$SINK_PID" ] && end_process "$SINK_PID" 5; SINK_PID=; }
trap 'end_sink; wine_cleanup' EXIT

start_wine_x 640x480x16
clock_at_second_1
start_wine_game "$WORK" "$PROGRAM"
wait_window 90 snowrace
wait_title 90 title
hear_title 30

open_round opened
# Space is held until the jump shows, or for 2 s where a ceiling just above
# player 2 keeps it from rising (the jump and its sound start all the same):
# a game behind the clock may run all the ticks of a short press with the
# key up, and a held key starts one jump.
wait_still landed 30
jump_at=$(capture_size)
xdotool keydown space
for _ in $(seq 10); do
  screenshot jumping
  [ "$(differing_pixels landed jumping)" != 0 ] && break
  sleep 0.2
done
xdotool keyup space
wait_still jumped 30
# A second of sound after the jump, heard.
wait_for 10 "the jump was not heard for a second" captured $(( $(capture_size) + SECOND_OF_SOUND ))
echo "capture offsets: title to $TITLE_END, jump $jump_at, end $(capture_size)"
quit_from_play 10
[ "$STATUS" = 0 ] || fail "Esc during play: exit status $STATUS, expected 0"
end_sink
expect_heard 0=silence "$TITLE_END=any" "$jump_at=jump"
echo "PASS"
