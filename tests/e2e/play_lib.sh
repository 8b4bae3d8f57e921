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
