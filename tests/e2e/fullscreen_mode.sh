#!/usr/bin/env bash
# Full screen through a real mode switch. Xorg with the dummy video driver
# shows a 1024 x 768 desktop and offers a 640 x 480 mode; while the game
# runs the display shows 640 x 480 (the mode switch the library makes, which
# xvidtune reads back), and the desktop's own mode is back once the game has
# ended by Esc during a round, by the close button, or by a kill (SIGTERM,
# which ends it by that signal; kill_signals.sh has every kill and place).
# On a server with no 640 x 480 mode the library takes the next larger mode:
# the game shows in the middle of the 1024 x 768 display, and the desktop is
# as it was after the game.
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3
. "$(dirname "$0")/lib.sh"

command -v Xorg >/dev/null || fail "Xorg is not installed"
command -v xvidtune >/dev/null || fail "xvidtune is not installed"

# Starts the game and opens a round, checking the mode on the title and in
# play.
start_round_full_screen() {
  start_game "$SOURCE_DIR"
  wait_window 20 snowrace
  expect_mode 10 640x480 "the game on its title"
  wait_screen title is_title 20
  open_round opened
  expect_mode 1 640x480 "the game in play"
}

write_xorg_conf "$WORK/xorg.conf" 20.0-80.0 50.0-75.0 1024x768 640x480
start_xorg "$WORK/xorg.conf"
expect_mode 5 1024x768 "the desktop before the game"

start_round_full_screen
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "Esc during play: exit status $STATUS, expected 0"
expect_mode 5 1024x768 "the desktop after Esc"

start_round_full_screen
timeout 10 "$CLOSE_WINDOW" snowrace || fail "could not press the close button"
wait_game 10
[ "$STATUS" = 0 ] || fail "close button during play: exit status $STATUS, expected 0"
expect_mode 5 1024x768 "the desktop after the close button"

start_round_full_screen
game=$(pgrep -P "$GAME_PID")
[ -n "$game" ] || fail "no game process under $GAME_PID"
kill -TERM "$game"
wait_game 10
[ "$STATUS" != running ] || fail "the game did not end on SIGTERM"
[ "$STATUS" = 143 ] || fail "SIGTERM during play: exit status $STATUS, expected 143 (ended by the signal)"
expect_mode 5 1024x768 "the desktop after the game was killed"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"

# Only 1024 x 768 lies within this monitor's ranges (640 x 480 needs
# 31.5 kHz).
stop_server
write_xorg_conf "$WORK/large.conf" 45.0-50.0 55.0-65.0 1024x768
start_xorg "$WORK/large.conf"
expect_mode 5 1024x768 "the desktop without a 640 x 480 mode"
start_game "$SOURCE_DIR"
wait_window 20 snowrace
end=$(( SECONDS + 20 ))
until screenshot large && convert "$WORK/large.png" -crop 640x480+192+144 +repage "$WORK/middle.png" &&
      is_title middle; do
  [ $SECONDS -lt $end ] || fail "no 640 x 480 mode: no title in the middle of the display"
  still_running "with no 640 x 480 mode"
  sleep 0.2
done
expect_colour large 1024x100+0+0 0 0 0 99 "no 640 x 480 mode: black above the game"
expect_mode 1 1024x768 "the game without a 640 x 480 mode"
timeout 10 "$CLOSE_WINDOW" snowrace || fail "could not press the close button"
enter_to_quit 5
[ "$STATUS" = 0 ] || fail "no 640 x 480 mode: exit status $STATUS after the close button, expected 0"
expect_mode 1 1024x768 "the desktop after the game without a 640 x 480 mode"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
