#!/usr/bin/env bash
# The real play loop, recorded and replayed: snowrace_recording ($1) plays
# two rounds or more in a real window, player 2 on held keys and player 1 on
# the stand-in pad (walking, jumping, digging, dropping snow), and the replay
# runner ($5) must then play the recorded input into exactly the recorded
# log, tick for tick. $6 says how the run goes:
#   esc           Esc ends the game
#   stopped       the game is stopped (SIGSTOP) mid-round and continued
#                 (SIGCONT): the library's timer then fires the missed ticks
#                 at once and the play loop catches up
#   shared_core   the game runs on one core beside two busy processes
#   close_button  the window's close button ends the game instead of Esc
#
# Round 1 is full_round.sh's level (the start time fixes the seed): player 2
# holds Down and shovels with X until it drops out of the bottom, which
# decides the round. Round 2 is whatever level follows; the runner, not the
# test, knows what happens in it.
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3 FAKE_PAD=$4 REPLAY=$5 MODE=$6
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

command -v faketime >/dev/null || fail "faketime is not installed"
[ -f "$FAKE_PAD" ] || fail "no preload library $FAKE_PAD"
case "$MODE" in esc | stopped | shared_core | close_button) ;; *) fail "unknown mode $MODE" ;; esac
RECORD="$WORK/round.input"
open_fake_pad
preload "$FAKE_PAD"
GAME_WRAPPER=(env TZ=UTC SNOWRACE_RECORD="$RECORD" "${PRELOAD[@]}" FAKE_PAD_DEVICE="$PAD" FAKE_PAD_AXES=6
              FAKE_PAD_BUTTONS=12 faketime -f '@2026-01-01 00:22:25')
GAME_TIMEOUT=150

BUSY_PIDS=()
if [ "$MODE" = shared_core ]; then
  # The last core of those the test may run on (nproc counts them, but
  # they need not start at 0, as under `taskset -c 12,13`).
  CORE=$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))') || fail "the test's cores cannot be read"
  GAME_WRAPPER=(taskset -c "$CORE" "${GAME_WRAPPER[@]}")
  for _ in 1 2; do
    taskset -c "$CORE" bash -c 'while :; do :; done' &
    BUSY_PIDS+=($!)
  done
fi
end_busy() {
  local pid
  for pid in "${BUSY_PIDS[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  BUSY_PIDS=()
}
trap 'end_busy; cleanup' EXIT

# Holds the pad inputs $2.. for $1 seconds, then lets them go.
hold_pad() {
  local seconds=$1 ev released=()
  shift
  pad "$@"
  sleep "$seconds"
  for ev in "$@"; do released+=("${ev%:*}:0"); done
  pad "${released[@]}"
}

# The process of the game itself, below `timeout` and its wrappers.
game_process() {
  local pid=$GAME_PID child
  while [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" != "$(readlink -f "$SNOWRACE")" ]; do
    child=$(pgrep -P "$pid" | head -n1)
    [ -n "$child" ] || return 1
    pid=$child
  done
  echo "$pid"
}

# Waits at most $1 seconds for the recording to hold a decided round: its log
# then ends in round 1's last tick (the files are replaced whole).
wait_recorded_round() {
  for _ in $(seq $(( $1 * 10 ))); do
    [ -s "$RECORD.log" ] && [ "$(wc -l <"$RECORD.log")" -gt 1 ] && return 0
    sleep 0.1
  done
  fail "no finished round was recorded after $1 s"
}

# Plays recording $1 (with $1.log) in the replay runner, which must match it.
expect_replayed() {
  local seed
  seed=$(sed -n 's/^# seed: \([0-9]*\)$/\1/p' "$1")
  [ -n "$seed" ] || fail "$1 has no seed line"
  (cd "$SOURCE_DIR" && timeout 60 "$REPLAY" --expect "$1.log" "$seed" "$1") >"$WORK/replay.out" 2>&1 ||
    fail "the runner does not reproduce $2: $(head -c 3000 "$WORK/replay.out")"
}

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace_recording   # the library titles the window after the program
wait_screen title is_title 20
press_key Return
wait_screen opened is_field 10

# Round 1: player 1 jumps on the pad; player 2 digs its way out of the bottom.
hold_pad 0.15 b:0:1
dig_out_player2
wait_screen ended is_title 30
wait_recorded_round 10
# What a run killed now would leave: round 1, whole.
cp "$RECORD" "$WORK/first.input"
cp "$RECORD.log" "$WORK/first.input.log"
expect_replayed "$WORK/first.input" "the first round, saved as it ended"

# Round 2: both players walk, jump, dig and drop snow.
press_key Return
wait_screen opened2 is_field 10
hold_pad 0.4 a:0:-32767
hold_key Right 0.4
hold_pad 0.15 b:0:1
hold_key space 0.15
if [ "$MODE" = stopped ]; then
  GAME=$(game_process) || fail "the game's process is not found"
  kill -STOP "$GAME"
  sleep 1   # the game stays stopped for 50 timer ticks
  kill -CONT "$GAME"
fi
hold_pad 0.15 a:1:32767 b:1:1          # shovel the floor
hold_key x 0.15                        # player 2 shovels ahead
hold_pad 0.3 a:0:32767
hold_pad 0.15 b:1:1                    # and drops the snow it carries
xdotool keydown Left; hold_pad 0.3 a:0:-32767 b:0:1; xdotool keyup Left
hold_key x 0.15
still_running "before the end of round 2"

if [ "$MODE" = close_button ]; then
  timeout 10 "$CLOSE_WINDOW" snowrace_recording || fail "could not press the close button"
  wait_game 20
else
  quit_with_escape 20
fi
[ "$STATUS" = 0 ] || fail "$MODE: exit status $STATUS, expected 0"
end_busy
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"

# Player 1 played on the pad alone: a recording without its moves would
# mean the stand-in pad never reached the game.
awk '!/^#/ && $2 != "-" { moved = 1 } END { exit !moved }' "$RECORD" ||
  fail "the recording holds no move of player 1 on the pad"
rounds=$(tail -n1 "$RECORD.log" | cut -d' ' -f2)
[ "${rounds:-0}" -ge 2 ] || fail "the recording holds ${rounds:-no} round(s), not two or more"
if [ "$MODE" = close_button ]; then
  ! grep -q ' esc$' "$RECORD" || fail "the close button's recording holds Esc"
else
  tail -n1 "$RECORD" | grep -q ' esc$' || fail "the recording does not end with the Esc tick: $(tail -n1 "$RECORD")"
fi
if [ "$MODE" = stopped ]; then
  # The first tick after the stop read the whole count, the next ones none.
  grep -Eq ' @([2-9][0-9]|[0-9]{3,})( |$)' "$RECORD" || fail "no catch-up after the stop was recorded"
  grep -Eq ' @0( |$)' "$RECORD" || fail "no tick of the catch-up ran back to back"
fi
expect_replayed "$RECORD" "the whole run ($MODE)"
echo "PASS: $(wc -l <"$RECORD.log") log lines over $rounds rounds reproduced"
