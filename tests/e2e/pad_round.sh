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
# to 40 ticks of walking left, and the round goes on (the replay runner
# shows this).
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3 FAKE_PAD=$4
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

command -v faketime >/dev/null || fail "faketime is not installed"
[ -f "$FAKE_PAD" ] || fail "no preload library $FAKE_PAD"
open_fake_pad
GAME_WRAPPER=(env TZ=UTC LD_PRELOAD="$FAKE_PAD" FAKE_PAD_DEVICE="$PAD" FAKE_PAD_AXES=6 FAKE_PAD_BUTTONS=12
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
locate_player1 landed; x0=$P1X y0=$P1Y

# Axes and buttons the game does not read, and the stick inside its dead
# zone: player 1 stays where it is.
pad a:2:32767 a:3:-32767 a:5:32767 b:2:1 b:7:1 b:11:1
sleep 0.3
pad a:0:-8000 a:1:8000
sleep 0.5
pad a:0:0 a:1:0 a:2:0 a:3:0 a:5:0 b:2:0 b:7:0 b:11:0
pad_settled unread
locate_player1 unread
[ "$P1X" = "$x0" ] && [ "$P1Y" = "$y0" ] ||
  fail "player 1 moved from $x0,$y0 to $P1X,$P1Y on axes and buttons it does not read"

# A button pressed and released between two ticks: both records come in one
# write and the driver reads them in one poll, so the game, which reads the
# pad's state once a tick (as it reads the keyboard's), sees no press; nor is
# the button left held, as the jump below shows.
pad b:0:1 b:0:0
pad_settled tapped
locate_player1 tapped
[ "$P1Y" = "$y0" ] || fail "a tap within one tick moved player 1 to y $P1Y (was $y0)"

# Button 1 held for a few ticks: a jump, seen in the air a moment later.
in_air() {
  screenshot jumping
  locate_player1 jumping >/dev/null
  [ "$P1Y" -le $(( y0 - 10 )) ]
}
pad b:0:1
sleep 0.15
pad b:0:0
wait_for 5 "button 1 did not make player 1 jump from y $y0" in_air
locate_player1 jumping
pad_settled jumped

# The stick held left past its dead zone: player 1 walks left.
pad a:0:-32767
sleep 0.4
pad a:0:0
pad_settled walked
locate_player1 walked; x1=$P1X y1=$P1Y
[ "$x1" -le $(( x0 - 15 )) ] || fail "the stick held left did not walk player 1 left: x $x1, was $x0"
[ "$y1" = "$y0" ] || fail "player 1 walked off its floor: y $y1, was $y0"

# Stick down and button 2: player 1 shovels the Snow it stands on, and the
# row under its feet shows one cell of snow fewer.
snow_under() {
  colour_count "$1" "436x29+102+$(( $2 + 16 ))" 222 230 246
}
pad a:1:32767
sleep 0.1
pad b:1:1
sleep 0.15
pad b:1:0 a:1:0
pad_settled dug
locate_player1 dug
snow_under walked "$y1"; snow_before=$N
snow_under dug "$y1"; snow_after=$N
[ "$snow_after" -le $(( snow_before - 300 )) ] ||
  fail "player 1 dug nothing: $snow_after pixels of snow under it, $snow_before before"
[ $(( P1X - x1 )) -le 3 ] && [ $(( x1 - P1X )) -le 3 ] || fail "player 1 moved sideways digging: x $P1X, was $x1"
still_running "after the pad's play"

# Half a record, then the rest: a short read, after which the pad still
# walks player 1.
printf '\x00\x00\x00\x00' >&9
wait_for 5 "the game did not read half a record" pad_read
still_running "after a short read from the pad"
printf '\x00\x00\x00\x00' >&9
wait_for 5 "the game did not read the rest of the record" pad_read
still_running "after the rest of the short record"
screenshot before_right
locate_player1 before_right; x2=$P1X
pad a:0:32767
sleep 0.3
pad a:0:0
pad_settled right
locate_player1 right
[ "$P1X" -ge $(( x2 + 10 )) ] || fail "after a short read the stick no longer walks player 1: x $P1X, was $x2"

# The device goes away mid-round: its writer closes and its file is removed.
exec 9>&-
rm -f "$PAD"
# Player 2 still plays on the keyboard, ticks after the pad has gone.
screenshot gone
hold_key Right 0.4
wait_changed keyboard gone 5
changed=$(differing_pixels gone keyboard) || fail "cannot compare the screens"
[ "$changed" != 0 ] || fail "the keyboard moved nothing once the pad was gone"
still_running "after the pad went away"
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "Esc after the pad went away: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
