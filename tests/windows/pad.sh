#!/usr/bin/env bash
# Player 1's pad under Wine. Wine's driver host for pads (winebus) reads
# them through SDL2, which reads the Linux joystick device that
# SDL_JOYSTICK_DEVICE names: here the stand-in pad's FIFO, answered for by
# fake_pad.so ($4, preloaded into every Wine process). The driver host
# starts with the prefix's wineserver and takes its environment then, so this
# test has a prefix of its own and sets it all before the first Wine process.
# The checks are those of e2e.pad_title and e2e.pad_round: the title without
# its no-pad line, every other pixel as the Linux program's title without a
# pad; in a round, axes and buttons the game does not read and the stick in
# its dead zone move nothing, a tap within a tick jumps not, button 1 jumps
# and lands player 1 where it stood, the stick walks it left and right on its
# floor (also after a short read), stick down and button 2 shovel the Snow
# under its feet, and player 2 plays on once the pad has gone.
#
# The program seeds its level with the time at its start, which Wine's clock
# gives (faketime does not reach it): the test finds the seed among the
# seconds around the start by the field on the screen, and plays the moves
# in the replay runner ($5) first (pad_level.py). A level on which a move
# could not be told (a fall, a quake, the round's end) is given up for a new
# start, at most STARTS times.
#   pad.sh SOURCE_DIR PREFIX ZIP FAKE_PAD REPLAY LINUX_PROGRAM
SOURCE_DIR=$1 PREFIX=$2 ZIP=$3 FAKE_PAD=$4 REPLAY=$5 SNOWRACE=$6
. "$(dirname "$0")/lib.sh"
. "$SOURCE_DIR/tests/e2e/play_lib.sh"
STARTS=12

[ -f "$FAKE_PAD" ] || fail "no preload library $FAKE_PAD"
/usr/bin/python3 -c 'import numpy' 2>/dev/null || fail "python3-numpy is not installed"
folder="$WORK/game"
unpack_zip "$ZIP" "$folder"
program=$PROGRAM
level() { (cd "$SOURCE_DIR" && /usr/bin/python3 tests/windows/pad_level.py "$@"); }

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
export LD_PRELOAD=$FAKE_PAD FAKE_PAD_DEVICE=$PAD FAKE_PAD_AXES=6 FAKE_PAD_BUTTONS=12
# The level checks run in the replay runner while the game waits, which on
# a busy machine takes a while.
GAME_TIMEOUT=900

# Player 1 at rest as screenshot $1 (named in SHOT), and where it is.
rest_at() {
  pad_settled "$1"
  locate_player1 "$1"
  SHOT=$1
}

# Presses the stick's axis 0 to $1 briefly, again and again, until player 1
# at rest is at least $2 pixels from x $3 the way it pressed (at most 12
# presses); a game behind the clock may run all the ticks of a press with
# the stick at rest.
walk() {
  local press
  for press in $(seq 12); do
    pad a:0:"$1"
    sleep 0.1
    pad a:0:0
    rest_at "walk$press"
    if [ "$1" -lt 0 ]; then [ "$P1X" -le $(( $3 - $2 )) ] && return 0
    else [ "$P1X" -ge $(( $3 + $2 )) ] && return 0; fi
  done
  fail "12 presses of the stick to $1 did not walk player 1 $2 pixels from x $3 (x $P1X)"
}

# One start of the program: the title, a round, the level found; returns 1
# when the level cannot be played here, and plays the pad's moves otherwise.
play_start() {
  local first seed
  first=$(date +%s)
  start_wine_game "$WORK" "$program"
  wait_window 90 snowrace
  wait_screen pad pad_title 90
  colour_count pad "$LINE_BAND" 100 100 120
  [ "$N" = 7680 ] || fail "with a pad the line's rows are not the panel colour alone"
  seeds="$(( first - 1 )) $(date +%s)"
  open_round 30 opened
  wait_still landed 30
  convert "$WORK/landed.png" -depth 8 "rgb:$WORK/landed.rgb" || fail "cannot read screenshot landed"
  # shellcheck disable=SC2086
  seed=$(level seed "$REPLAY" "$WORK/landed.rgb" 640 480 $seeds 2>"$WORK/level.log") ||
    { echo "start $start: $(tail -1 "$WORK/level.log")"; return 1; }
  way=$(level check "$REPLAY" "$seed" 2>"$WORK/level.log") ||
    { echo "start $start: $(cat "$WORK/level.log")"; return 1; }
  echo "start $start: seed $seed"
  locate_player1 landed; x0=$P1X y0=$P1Y

  # Axes and buttons the game does not read, and the stick inside its dead
  # zone: player 1 stays where it is.
  pad a:2:32767 a:3:-32767 a:5:32767 b:2:1 b:7:1 b:11:1
  sleep 0.3
  pad a:0:-8000 a:1:8000
  sleep 0.5
  pad a:0:0 a:1:0 a:2:0 a:3:0 a:5:0 b:2:0 b:7:0 b:11:0
  rest_at unread
  [ "$P1X" = "$x0" ] && [ "$P1Y" = "$y0" ] ||
    fail "player 1 moved from $x0,$y0 to $P1X,$P1Y on axes and buttons it does not read"

  # A button pressed and released between two ticks: no jump.
  pad b:0:1 b:0:0
  rest_at tapped
  [ "$P1Y" = "$y0" ] || fail "a tap within one tick moved player 1 to y $P1Y (was $y0)"

  # Button 1 held until player 1 is seen in the air; it lands where it stood.
  in_air() {
    screenshot jumping
    locate_player1 jumping >/dev/null
    [ "$P1Y" -le $(( y0 - 10 )) ]
  }
  pad b:0:1
  wait_for 10 "button 1 did not make player 1 jump from y $y0" in_air
  pad b:0:0
  locate_player1 jumping
  rest_at jumped
  [ "$P1X" = "$x0" ] && [ "$P1Y" = "$y0" ] || fail "player 1 did not land where it jumped: $P1X,$P1Y, was $x0,$y0"

  # The stick left: player 1 walks left on its floor; on a level where it
  # cannot, right first and then left.
  if [ "$way" = left ]; then first=-32767; else first=32767; fi
  walk "$first" 15 "$x0"
  x1=$P1X
  [ "$P1Y" = "$y0" ] || fail "player 1 walked off its floor: y $P1Y, was $y0"

  # Half a record, then the rest: a short read, after which the stick walks
  # player 1 back.
  printf '\x00\x00\x00\x00' >&9
  wait_for 5 "the game did not read half a record" pad_read
  still_running "after a short read from the pad"
  printf '\x00\x00\x00\x00' >&9
  wait_for 5 "the game did not read the rest of the record" pad_read
  walk $(( -first )) 10 "$x1"
  x2=$P1X
  [ "$P1Y" = "$y0" ] || fail "player 1 walked off its floor: y $P1Y, was $y0"

  # Stick down and button 2: player 1 shovels the Snow it stands on, and the
  # row under its feet shows one cell of snow fewer. Where it stands now is
  # known to a pixel or two: from its landing place, at x 116 in the world.
  # Where it cannot dig, it steps back towards that place, over the floor
  # it has walked, and tries there.
  local nudge
  for nudge in $(seq 0 6); do
    level dig "$REPLAY" "$seed" $(( 116 + P1X - x0 )) 2>"$WORK/level.log" && break
    echo "start $start: $(cat "$WORK/level.log")"
    [ "$nudge" = 6 ] && return 1
    if [ "$P1X" -gt "$x0" ]; then pad a:0:-32767; else pad a:0:32767; fi
    sleep 0.05
    pad a:0:0
    rest_at "nudged$nudge"
    [ "$P1Y" = "$y0" ] || fail "player 1 stepped off its floor: y $P1Y, was $y0"
  done
  x2=$P1X before=$SHOT
  snow_under() {
    colour_count "$1" "436x29+102+$(( $2 + 16 ))" 222 230 246
  }
  snow_under "$before" "$y0"; snow_before=$N
  # Button 2 is held until the snow is seen gone; the press fires once.
  dug_seen() {
    screenshot digging
    snow_under digging "$y0"
    [ "$N" -le $(( snow_before - 300 )) ]
  }
  pad a:1:32767
  sleep 0.1
  pad b:1:1
  wait_for 10 "stick down and button 2 dug nothing under player 1 ($N pixels of snow, $snow_before before)" dug_seen
  pad b:1:0 a:1:0
  rest_at dug
  snow_under dug "$y0"; snow_after=$N
  [ "$snow_after" -le $(( snow_before - 300 )) ] ||
    fail "player 1 dug nothing: $snow_after pixels of snow under it, $snow_before before"
  [ $(( P1X - x2 )) -le 3 ] && [ $(( x2 - P1X )) -le 3 ] || fail "player 1 moved sideways digging: x $P1X, was $x2"

  # The device goes away mid-round: its writer closes and its file is
  # removed. Player 2 still plays on the keyboard.
  exec 9>&-
  rm -f "$PAD"
  screenshot gone
  hold_key Right 0.4
  wait_changed keyboard gone 5
  still_running "after the pad went away"
  quit_from_play 10
  [ "$STATUS" = 0 ] || fail "Esc after the pad went away: exit status $STATUS, expected 0"
}

for start in $(seq $STARTS); do
  play_start && break
  [ "$start" = "$STARTS" ] && fail "none of $STARTS starts gave a level on which the pad's moves can be told"
  # A new session for the next start, and a new pad: the driver host opens
  # it afresh, with nothing left in it.
  { kill_tree "$GAME_PID"; wait "$GAME_PID"; } 2>/dev/null; GAME_PID=
  timeout 30 wineserver -k 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
  exec 9>&-
  rm -f "$PAD"
  open_fake_pad
done
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
