#!/usr/bin/env bash
# A timer that cannot be set up ends the program at start-up with one
# message saying so and status 1, where it once left a title that no key
# and no close button could leave. refuse_timer.so ($3, preloaded) makes the
# library's own set-up fail: no thread for its timer, or no free slot for
# the game's 50 Hz handler. (Once the display is open, the library's X11
# keyboard driver always installs, so the keyboard's check has no case.)
SNOWRACE=$1 SOURCE_DIR=$2 REFUSE_TIMER_LIB=$3
. "$(dirname "$0")/lib.sh"

[ -f "$REFUSE_TIMER_LIB" ] || fail "no preload library $REFUSE_TIMER_LIB"
preload "$REFUSE_TIMER_LIB"
start_xvfb
check() {
  local how=$1 said=$2
  : >"$XMESSAGE_LOG"
  GAME_WRAPPER=(env "${PRELOAD[@]}" REFUSE_TIMER="$how")
  start_game "$SOURCE_DIR"
  wait_game 20
  [ "$STATUS" = 1 ] || fail "$how: exit status $STATUS, expected 1"
  [ "$(wc -l <"$XMESSAGE_LOG")" = 1 ] || fail "$how: expected one message, got: $(cat "$XMESSAGE_LOG")"
  grep -qF "$said" "$XMESSAGE_LOG" || fail "$how: the message does not say \"$said\": $(cat "$XMESSAGE_LOG")"
}
check thread "Unable to start the game's clock: the library's timer cannot be installed."
check handlers "Unable to start the game's clock: no timer handler is free in the library."
echo "PASS"
