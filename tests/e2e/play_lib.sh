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
