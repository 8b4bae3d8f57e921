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
