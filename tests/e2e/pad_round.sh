#!/usr/bin/env bash
# Player 1 on a pad, through the library's own Linux joystick driver. The
# allegro.cfg in the test's home names a FIFO as the joystick device;
# fake_pad.so ($4, preloaded) answers the driver's questions for it (driver
# version, 6 axes, 12 buttons, a name), and the test writes js_event records
# into it as a pad would. Player 2 plays on the keyboard meanwhile.
#
# The level is fixed by the start time, as in sound_round.sh (seed 1): both
# players land on their floor within about 50 ticks; player 1 then has
# Empty cells to its left and Snow under its feet wherever it stops after 10
# to 40 ticks (20 to 80 pixels) of walking left, and the round goes on (the
# replay runner shows this). The moves are play_pad_round's (play_lib.sh),
# which tests/windows/pad.sh plays too.
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3 FAKE_PAD=$4
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

command -v faketime >/dev/null || fail "faketime is not installed"
[ -f "$FAKE_PAD" ] || fail "no preload library $FAKE_PAD"
open_fake_pad
preload "$FAKE_PAD"
GAME_WRAPPER=(env TZ=UTC "${PRELOAD[@]}" FAKE_PAD_DEVICE="$PAD" FAKE_PAD_AXES=6 FAKE_PAD_BUTTONS=12
              faketime -f '@1970-01-01 00:00:01')
# Each step below waits for the screen to come to rest, which takes a while
# on a busy machine.
GAME_TIMEOUT=150

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen title is_title 20
open_round opened
wait_still landed 20
play_pad_round
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "Esc after the pad went away: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
