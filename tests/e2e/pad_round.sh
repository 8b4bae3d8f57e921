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

# Player 1's sprite in screenshot $1: "COUNT X Y", the number of pixels of its
# jacket's red and their mean position in the field (the red of its cursor
# is brighter). Only the lowest 200 rows are read: the players stay there.
player1_at() {
  convert "$WORK/$1.png" -crop 436x200+102+280 +repage -depth 8 txt:- |
    awk -F'[(),:]' '/^[0-9]/ {
        d1 = $4 - 197; d2 = $5 - 36; d3 = $6 - 32
        if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2; if (d3 < 0) d3 = -d3
        if (d1 <= 10 && d2 <= 10 && d3 <= 10) { n++; x += $1; y += $2 + 280 } }
      END { if (n) printf "%d %d %d\n", n, x / n, y / n; else print "0 0 0" }'
}

# Sets P1X and P1Y from screenshot $1, failing if player 1 cannot be seen.
locate_player1() {
  local n
  read -r n P1X P1Y <<<"$(player1_at "$1")"
  [ "$n" -ge 20 ] || fail "player 1 is not on screen $1 ($n pixels of its red)"
  echo "player 1 on $1: $n pixels about $P1X,$P1Y"
}

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen title is_title 20
press_key Return
wait_screen opened is_field 10
sleep 1.5
screenshot landed
locate_player1 landed; x0=$P1X y0=$P1Y

# Axes and buttons the game does not read, and the stick inside its dead
# zone: player 1 stays where it is.
pad a:2:32767 a:3:-32767 a:5:32767 b:2:1 b:7:1 b:11:1
sleep 0.3
pad a:0:-8000 a:1:8000
sleep 0.5
pad a:0:0 a:1:0 a:2:0 a:3:0 a:5:0 b:2:0 b:7:0 b:11:0
sleep 0.2
screenshot unread
locate_player1 unread
[ "$P1X" = "$x0" ] && [ "$P1Y" = "$y0" ] ||
  fail "player 1 moved from $x0,$y0 to $P1X,$P1Y on axes and buttons it does not read"

# A button pressed and released between two ticks: both records come in one
# write and the driver reads them in one poll, so the game, which reads the
# pad's state once a tick (as it reads the keyboard's), sees no press; nor is
# the button left held, as the jump below shows.
pad b:0:1 b:0:0
sleep 0.3
screenshot tapped
locate_player1 tapped
[ "$P1Y" = "$y0" ] || fail "a tap within one tick moved player 1 to y $P1Y (was $y0)"

# Button 1 held for a few ticks: a jump, seen in the air a moment later.
pad b:0:1
sleep 0.15
pad b:0:0
sleep 0.1
screenshot jumping
locate_player1 jumping
[ "$P1Y" -le $(( y0 - 10 )) ] || fail "button 1 did not make player 1 jump: it is at y $P1Y, was $y0"
sleep 1.2

# The stick held left past its dead zone: player 1 walks left.
pad a:0:-32767
sleep 0.4
pad a:0:0
sleep 0.4
screenshot walked
locate_player1 walked; x1=$P1X y1=$P1Y
[ "$x1" -le $(( x0 - 15 )) ] || fail "the stick held left did not walk player 1 left: x $x1, was $x0"
[ "$y1" = "$y0" ] || fail "player 1 walked off its floor: y $y1, was $y0"

# Stick down and button 2: player 1 shovels the Snow it stands on, and the
# row under its feet shows one cell of snow fewer.
snow_under() {
  convert "$WORK/$1.png" -crop "436x29+102+$(( $2 + 16 ))" +repage -depth 8 txt:- |
    awk -F'[(),:]' '/^[0-9]/ {
        d1 = $4 - 222; d2 = $5 - 230; d3 = $6 - 246
        if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2; if (d3 < 0) d3 = -d3
        if (d1 <= 10 && d2 <= 10 && d3 <= 10) n++ }
      END { print n + 0 }'
}
pad a:1:32767
sleep 0.1
pad b:1:1
sleep 0.15
pad b:1:0 a:1:0
sleep 0.8
screenshot dug
locate_player1 dug
snow_before=$(snow_under walked "$y1") snow_after=$(snow_under dug "$y1")
[ "$snow_after" -le $(( snow_before - 300 )) ] ||
  fail "player 1 dug nothing: $snow_after pixels of snow under it, $snow_before before"
[ $(( P1X - x1 )) -le 3 ] && [ $(( x1 - P1X )) -le 3 ] || fail "player 1 moved sideways digging: x $P1X, was $x1"
still_running "after the pad's play"

# Half a record, then the rest: a short read, after which the pad still
# walks player 1.
printf '\x00\x00\x00\x00' >&9
sleep 0.3
still_running "after a short read from the pad"
printf '\x00\x00\x00\x00' >&9
sleep 0.3
still_running "after the rest of the short record"
screenshot before_right
locate_player1 before_right; x2=$P1X
pad a:0:32767
sleep 0.3
pad a:0:0
sleep 0.4
screenshot right
locate_player1 right
[ "$P1X" -ge $(( x2 + 10 )) ] || fail "after a short read the stick no longer walks player 1: x $P1X, was $x2"

# The device goes away mid-round: its writer closes and its file is removed.
exec 9>&-
rm -f "$PAD"
sleep 0.5
still_running "after the pad went away"
# Player 2 still plays on the keyboard.
screenshot gone
hold_key Right 0.4
screenshot keyboard
changed=$(compare -metric AE "$WORK/gone.png" "$WORK/keyboard.png" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "the keyboard moved nothing once the pad was gone"
press_key Escape
wait_game 10
[ "$STATUS" = 0 ] || fail "Esc after the pad went away: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
