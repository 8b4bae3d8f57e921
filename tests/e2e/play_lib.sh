# Play shared by the real-window tests that drive a round, sourced after
# lib.sh.

# Writes js_event records to the stand-in pad's FIFO (open_fake_pad), open as file
# descriptor 9, all in one write: each argument is TYPE:NUMBER:VALUE with
# TYPE a (axis) or b (button). A record is the time in ms (u32), the value
# (s16), the type (u8) and the number (u8).
pad() {
  local bytes="" ev type number value
  for ev in "$@"; do
    IFS=: read -r type number value <<<"$ev"
    [ "$type" = a ] && type=2 || type=1
    value=$(( value & 0xffff ))
    bytes+=$(printf '\\x00\\x00\\x00\\x00\\x%02x\\x%02x\\x%02x\\x%02x' \
      $(( value & 255 )) $(( value >> 8 )) "$type" "$number")
  done
  printf "$bytes" >&9
}

# True once the game has read every byte written to the pad: the FIFO holds
# none (FIONREAD on the test's own end of it, descriptor 9). Fails the test
# if the game has ended.
pad_read() {
  still_running "while the pad was written to"
  [ "$(/usr/bin/python3 -c 'import fcntl, struct, termios
print(struct.unpack("i", fcntl.ioctl(9, termios.FIONREAD, b"\0\0\0\0"))[0])')" = 0 ]
}

# Waits until the game has read the pad and the screen has come to rest,
# then takes screenshot $1.
pad_settled() {
  wait_for 5 "the game did not read the pad" pad_read
  wait_still "$1" 20
}

# Player 1's sprite in screenshot $1 (or in the picture file $2, read as
# $1): "COUNT X Y", the number of pixels of its
# jacket's red and their mean position in the field (the red of its cursor
# is brighter). Only the lowest 200 rows are read: the players stay there.
player1_at() {
  convert "${2:-$WORK/$1.png}" -crop 436x200+102+280 +repage -depth 8 "rgb:$WORK/$1.rgb" ||
    fail "cannot read screenshot $1"
  # Raw 8-bit red, green and blue, one pixel a line, row by row.
  od -An -v -tu1 -w3 "$WORK/$1.rgb" | awk '{
        d1 = $1 - 197; d2 = $2 - 36; d3 = $3 - 32
        if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2; if (d3 < 0) d3 = -d3
        if (d1 <= 10 && d2 <= 10 && d3 <= 10) { n++; x += (NR - 1) % 436; y += int((NR - 1) / 436) + 280 } }
      END { if (NR != 436 * 200) print "unread"; else if (n) printf "%d %d %d\n", n, x / n, y / n; else print "0 0 0" }'
}

# Sets P1X and P1Y from screenshot $1, failing if player 1 cannot be seen.
locate_player1() {
  local n
  local at
  at=$(player1_at "$1") || exit 1
  [ "$at" != unread ] || fail "screenshot $1 is smaller than the field"
  read -r n P1X P1Y <<<"$at"
  [ "$n" -ge 20 ] || fail "player 1 is not on screen $1 ($n pixels of its red)"
  echo "player 1 on $1: $n pixels about $P1X,$P1Y"
}

# The title's line that says player 1 needs a pad: its rows (one row of the
# 8-pixel font at y 416) and a margin.
LINE_BAND=640x12+0+414

# Screenshot $1 with the line's rows painted over, as $1.masked.png.
masked() {
  convert "$WORK/$1.png" -fill black -draw "rectangle 0,414 639,425" "$WORK/$1.masked.png"
}
no_pad_title() {
  is_title "$1" || return 1
  colour_count "$1" "$LINE_BAND" 255 255 0
  [ "$N" -ge 300 ]
}
# The same as the title without a pad, but for the line's rows.
pad_title() {
  local differ
  is_title "$1" || return 1
  masked "$1"
  differ=$(differing_pixels no_pad.masked "$1.masked") || fail "cannot compare the titles"
  [ "$differ" = 0 ]
}
# Player 1 at rest as screenshot $1 (named in SHOT), and where it is.
rest_at() {
  pad_settled "$1"
  locate_player1 "$1"
  SHOT=$1
}

# Presses the stick's axis 0 to $1 for a few ticks, again and again, until
# player 1 at rest is at least $2 pixels from x $3 the way it pressed (at
# most 12 presses): a game behind the clock may run the ticks of a press
# with the stick already back at rest, so a press is not a distance.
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

# Walks player 1 from P1X to within $2 pixels of x $1 in at most 30 short
# presses of the stick towards it, each followed by a rest.
walk_to() {
  local press
  for press in $(seq 30); do
    [ $(( P1X - $1 )) -le "$2" ] && [ $(( $1 - P1X )) -le "$2" ] && return 0
    if [ "$P1X" -lt "$1" ]; then pad a:0:32767; else pad a:0:-32767; fi
    if [ $(( P1X - $1 )) -gt 20 ] || [ $(( $1 - P1X )) -gt 20 ]; then sleep 0.1; else sleep 0.05; fi
    pad a:0:0
    rest_at "step$press"
  done
  fail "30 presses of the stick did not walk player 1 to x $1 (x $P1X)"
}

# Player 1's round on the stand-in pad (open_fake_pad), from screenshot
# landed, with both players on their floor: a jump, walks both ways, a
# shovel of snow and its drop, and then player 2 walking on the keyboard
# once the pad has gone; the game still runs. Every step waits for player 1
# at rest, so that a game that runs behind the clock passes too. The level
# must let player 1 walk about 20 to 80 pixels left of where it landed on
# its floor, from x 130 (the level of seed 1 does).
play_pad_round() {
  local x0 y0 x1 snow_before snow_after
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

  # A button pressed and released between two ticks: both records come in
  # one write and are read in one poll, so the game, which reads the pad's
  # state once a tick (as it reads the keyboard's), sees no press; nor is
  # the button left held, as the jump below shows.
  pad b:0:1 b:0:0
  rest_at tapped
  [ "$P1Y" = "$y0" ] || fail "a tap within one tick moved player 1 to y $P1Y (was $y0)"

  # Button 1 held: player 1 jumps, and lands where it stood. A jump is over
  # in about a second, about as long as a screenshot and its reading take on
  # a busy machine: the screen is dumped 20 times a second for 4 s, and the
  # dumps are read afterwards.
  local frame frames=0 end highest=$y0 at n y
  pad b:0:1
  end=$(( SECONDS + 4 ))
  while [ $SECONDS -lt $end ]; do
    timeout 20 xwd -root -silent -out "$WORK/air$frames.xwd" || fail "no screen dump air$frames"
    frames=$(( frames + 1 ))
    sleep 0.05
  done
  pad b:0:0
  for frame in $(seq 0 $(( frames - 1 ))); do
    at=$(player1_at "air$frame" "$WORK/air$frame.xwd") || exit 1
    [ "$at" != unread ] || fail "screen dump air$frame is smaller than the field"
    read -r n _ y <<<"$at"
    [ "$n" -ge 20 ] && [ "$y" -lt "$highest" ] && highest=$y
    [ "$highest" -le $(( y0 - 10 )) ] && break
  done
  rm -f "$WORK"/air*.xwd "$WORK"/air*.rgb
  echo "player 1 in the air at y $highest, dump $frame of $frames"
  [ "$highest" -le $(( y0 - 10 )) ] || fail "button 1 did not make player 1 jump from y $y0 (highest y $highest in $frames dumps)"
  rest_at jumped
  [ "$P1X" = "$x0" ] && [ "$P1Y" = "$y0" ] || fail "player 1 did not land where it jumped: $P1X,$P1Y, was $x0,$y0"

  # The stick left past its dead zone: player 1 walks left on its floor.
  walk -32767 25 "$x0"
  [ "$P1Y" = "$y0" ] || fail "player 1 walked off its floor: y $P1Y, was $y0"

  # Half a record, then the rest: a short read, after which the stick still
  # walks player 1, right.
  printf '\x00\x00\x00\x00' >&9
  wait_for 5 "the game did not read half a record" pad_read
  still_running "after a short read from the pad"
  printf '\x00\x00\x00\x00' >&9
  wait_for 5 "the game did not read the rest of the record" pad_read
  still_running "after the rest of the short record"
  walk 32767 10 "$P1X"

  # Back to where the shovel and the drop can be seen (x 86 on the level of
  # seed 1: its feet on two cells, so that it does not drop into the hole it
  # digs, and Empty ahead), in short presses that a game behind the clock may
  # stretch: a press is corrected by the next.
  walk_to 86 5
  x1=$P1X
  [ "$P1Y" = "$y0" ] || fail "player 1 walked off its floor: y $P1Y, was $y0"

  # Stick down and button 2: player 1 shovels the Snow it stands on, and the
  # row under its feet shows one cell of snow fewer; it does not move
  # sideways. Button 2 is held until the snow is seen gone: the press fires
  # once.
  snow_under() {
    colour_count "$1" "436x29+102+$(( y0 + 16 ))" 222 230 246
  }
  snow_under "$SHOT"; snow_before=$N
  dug_seen() {
    screenshot digging
    snow_under digging
    [ "$N" -le $(( snow_before - 300 )) ]
  }
  pad a:1:32767
  sleep 0.1
  pad b:1:1
  wait_for 10 "stick down and button 2 dug nothing under player 1 ($N pixels of snow, $snow_before before)" dug_seen
  pad b:1:0 a:1:0
  rest_at dug
  snow_under dug; snow_after=$N
  [ "$snow_after" -le $(( snow_before - 300 )) ] ||
    fail "player 1 dug nothing: $snow_after pixels of snow under it, $snow_before before"
  [ $(( P1X - x1 )) -le 3 ] && [ $(( x1 - P1X )) -le 3 ] || fail "player 1 moved sideways digging: x $P1X, was $x1"

  # Button 2 again, the stick at rest: player 1 drops the snow it carries
  # into the Empty cell ahead, the way it faces, where it shows as one cell
  # of snow more in the lowest rows of the field once it has come to rest.
  field_snow() {
    colour_count "$1" 436x200+102+280 222 230 246
  }
  field_snow dug; snow_before=$N
  dropped_seen() {
    screenshot dropping
    field_snow dropping
    [ "$N" -ge $(( snow_before + 300 )) ]
  }
  pad b:1:1
  wait_for 10 "button 2 dropped no snow ahead of player 1 ($N pixels of snow in the field, $snow_before before)" dropped_seen
  pad b:1:0
  rest_at dropped

  # The device goes away mid-round: its writer closes and its file is
  # removed. Player 2 still plays on the keyboard, ticks after the pad has
  # gone.
  exec 9>&-
  rm -f "$PAD"
  screenshot gone
  hold_key Right 0.4
  wait_changed keyboard gone 5
  still_running "after the pad went away"
}

# Player 2 holds Down and presses X until play is over, at most 15 times: with
# empty hands X shovels the floor, with snow in hand X drops it ahead. On
# full_round.sh's level player 2 so drops out of the bottom of the shaft.
dig_out_player2() {
  local press
  xdotool keydown Down
  for press in $(seq 15); do
    hold_key x 0.2
    sleep 0.5
    screenshot after
    is_field after || break
    [ "$press" = 15 ] && fail "player 2 still plays after 15 presses of X"
  done
  xdotool keyup Down
}

# Player 2 walks left and right, shovels and jumps on the keyboard, once the
# players have landed and the loose blocks of the new field have come to
# rest, so that what changes then is the keyboard's doing; screenshot $1
# shows the play that follows. A round can be decided before that (the
# level is random and player 1 has no joystick): the doors then close and
# the title returns, and a new round is opened, at most three times.
walk_player2() {
  local attempt
  for attempt in 1 2 3; do
    wait_still rested 20
    if is_field rested; then
      hold_key Left 0.6
      hold_key Right 0.6
      press_key x
      press_key space
      press_key x
      wait_changed "$1" rested 5
      colour_count "$1" 200x200+220+140 100 100 120
      [ "$N" -le 20000 ] && return 0
    fi
    [ "$attempt" = 3 ] && fail "three rounds in a row were over before Esc"
    wait_screen decided is_title 20
    open_round opened
  done
}

# What a player hears: ALSA's default device becomes its `file` output, which
# writes the mixed stream, in the format $1 (wav, raw), to the file $2 as
# fast as the driver sends it. The plug converts whatever the driver asks for
# (the library's Linux driver opens unsigned 16-bit) into signed 16-bit
# stereo at 44100 Hz, as a WAVE file holds it. CAPTURE is the WAVE file that
# the test reads; a second of it is SECOND_OF_SOUND bytes.
listen_through_file() {
  cat >"$ALSA_CONFIG_PATH" <<ALSA
pcm.!default {
  type plug
  slave {
    pcm { type file; slave.pcm { type null }; file "$2"; format "$1" }
    format S16_LE
    rate 44100
    channels 2
  }
}
ctl.!default { type hw; card 0 }
ALSA
}
CAPTURE="$WORK/capture.wav"
SECOND_OF_SOUND=176400
capture_size() { stat -c %s "$CAPTURE" 2>/dev/null || echo 0; }
# True once the capture holds at least $1 bytes.
captured() { [ "$(capture_size)" -ge "$1" ]; }

# Waits until sound has reached the capture and then a second more of it,
# heard on the title; sets TITLE_END to the capture's size then.
hear_title() {
  wait_for "$1" "no sound reached the device: $CAPTURE was not written" captured 100000
  wait_for "$1" "the title was not heard for a second" captured $(( $(capture_size) + SECOND_OF_SOUND ))
  TITLE_END=$(capture_size)
}

# Finds the samples of sfx/ in the capture by their waveforms, each in the
# segment that its argument OFFSET=EXPECT opens (find_samples.py), and
# prints what was heard; fails saying what is not as expected.
expect_heard() {
  /usr/bin/python3 "$SOURCE_DIR/tests/e2e/find_samples.py" "$CAPTURE" "$SOURCE_DIR/sfx" "$@" >"$WORK/found.txt" 2>&1 ||
    fail "the sounds heard are not the round's: $(cat "$WORK/found.txt")"
  sed 's/^/  heard: /' "$WORK/found.txt"
}
