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

# Player 1's sprite in screenshot $1: "COUNT X Y", the number of pixels of its
# jacket's red and their mean position in the field (the red of its cursor
# is brighter). Only the lowest 200 rows are read: the players stay there.
player1_at() {
  convert "$WORK/$1.png" -crop 436x200+102+280 +repage -depth 8 "rgb:$WORK/$1.rgb" ||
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
