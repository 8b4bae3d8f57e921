#!/usr/bin/env bash
# A kill ends the game within a step also when the game runs behind its
# clock, as on a machine or a remote display too slow to keep up: every
# screen then finds a tick pending whenever it looks, and catches up step
# after step without the poll between two ticks. libfaketime runs the clock
# a thousand times faster (50 000 ticks a second), which no step keeps up
# with. A SIGTERM on the title (whose loop the door screens share) and in
# play ends the game by SIGTERM, with the display's desktop mode given back.
SNOWRACE=$1 SOURCE_DIR=$2
. "$(dirname "$0")/lib.sh"

command -v Xorg >/dev/null || fail "Xorg is not installed"
command -v xvidtune >/dev/null || fail "xvidtune is not installed"
FAKETIME_LIB=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so\.1$' | head -n 1)
[ -n "$FAKETIME_LIB" ] || fail "libfaketime is not installed"

write_xorg_conf "$WORK/xorg.conf" 20.0-80.0 50.0-75.0 1024x768 640x480
start_xorg "$WORK/xorg.conf"
expect_mode 5 1024x768 "the desktop before the game"
for place in "on the title" "in play"; do
  what="SIGTERM $place behind the clock"
  GAME_WRAPPER=(env LD_PRELOAD="$FAKETIME_LIB" FAKETIME="+0 x1000")
  start_game "$SOURCE_DIR"
  GAME_WRAPPER=()
  wait_window 20 snowrace
  wait_screen title is_title 30
  expect_mode 10 640x480 "$what: the game on its title"
  [ "$place" = "on the title" ] || open_round opened
  game=$(pgrep -P "$GAME_PID")
  [ -n "$game" ] || fail "$what: no game process under $GAME_PID"
  kill -TERM "$game"
  wait_game 10
  [ "$STATUS" != running ] || fail "$what: the game did not end within 10 s"
  [ "$STATUS" = 143 ] || fail "$what: exit status $STATUS, expected 143"
  expect_mode 5 1024x768 "$what: the desktop after the game"
done
echo "PASS"
