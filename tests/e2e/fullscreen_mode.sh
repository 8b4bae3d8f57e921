#!/usr/bin/env bash
# Full screen through a real mode switch, on Xorg with the dummy video
# driver, which can switch modes as Xvfb cannot: a 1024 x 768 desktop at
# 16-bit colour, and a 1920 x 1080 desktop at 24-bit colour, as most
# players' screens are. Each offers a 640 x 480 mode. While the game runs
# the display shows 640 x 480 (the mode switch the library makes, which
# xvidtune reads back), and the desktop's own mode is back once the game has
# ended by Esc during a round, by the close button, or by a kill (SIGTERM,
# which ends it by that signal; kill_signals.sh has every kill and place);
# on the 24-bit desktop also after a round played to its end, once the game
# ends on the title that follows. At 24 bits the title is the same, pixel
# for pixel, as at 16. On a 24-bit server with no 640 x 480 mode the library
# keeps the desktop's own: the game plays in the middle of the display and
# ends with status 0, the desktop as it was. Under a window manager with its
# compositor on (xfwm4) the keys reach the game as they do without one.
SNOWRACE=$1 SOURCE_DIR=$2 CLOSE_WINDOW=$3
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/play_lib.sh"

command -v Xorg >/dev/null || fail "Xorg is not installed"
command -v xvidtune >/dev/null || fail "xvidtune is not installed"
command -v faketime >/dev/null || fail "faketime is not installed"
command -v xfwm4 >/dev/null || fail "xfwm4 is not installed"
command -v dbus-run-session >/dev/null || fail "dbus-run-session (dbus-daemon) is not installed"
GAME_TIMEOUT=180
WM_PID=

# In the 640 x 480 mode the display shows the top left corner of the
# desktop, where the game's picture lies.
SCREEN_PICTURE=640x480+0+0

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

# The game ended by Esc, the close button and SIGTERM, on the desktop $1
# whose mode is $1 too.
end_three_ways() {
  start_round_full_screen
  quit_with_escape 10
  [ "$STATUS" = 0 ] || fail "$1: Esc during play: exit status $STATUS, expected 0"
  expect_mode 5 "$1" "$1: the desktop after Esc"

  start_round_full_screen
  timeout 10 "$CLOSE_WINDOW" snowrace || fail "could not press the close button"
  wait_game 10
  [ "$STATUS" = 0 ] || fail "$1: close button during play: exit status $STATUS, expected 0"
  expect_mode 5 "$1" "$1: the desktop after the close button"

  start_round_full_screen
  local game
  game=$(pgrep -P "$GAME_PID")
  [ -n "$game" ] || fail "no game process under $GAME_PID"
  kill -TERM "$game"
  wait_game 10
  [ "$STATUS" != running ] || fail "$1: the game did not end on SIGTERM"
  [ "$STATUS" = 143 ] || fail "$1: SIGTERM during play: exit status $STATUS, expected 143 (ended by the signal)"
  expect_mode 5 "$1" "$1: the desktop after the game was killed"
}

write_xorg_conf "$WORK/xorg.conf" 20.0-80.0 50.0-75.0 1024x768 640x480
start_xorg "$WORK/xorg.conf"
expect_mode 5 1024x768 "the desktop before the game"
end_three_ways 1024x768
cp "$WORK/title.png" "$WORK/title16.png"
stop_server

XORG_DEPTH=24 write_xorg_conf "$WORK/deep.conf" 20.0-80.0 50.0-75.0 1920x1080 640x480
start_xorg "$WORK/deep.conf"
expect_mode 5 1920x1080 "the 24-bit desktop before the game"
end_three_ways 1920x1080
# A 16-bit screen is read back with its 5 and 6 bits of a colour widened to
# 8 by the server, which may come out one below the library's widening for
# the 24-bit screen (98 for 99): the fuzz of 1 % allows that and no more.
n=$(differing_pixels title16 title 1) || fail "cannot compare the titles"
[ "$n" = 0 ] || fail "the title at 24-bit colour differs from the one at 16 in $n pixels"

# A round played to its end on a fixed level (full_round.sh tells how):
# the title that follows is still in the game's mode, and the desktop's
# comes back when the game ends there.
GAME_WRAPPER=(env TZ=UTC faketime -f '@2026-01-01 00:22:25')
start_round_full_screen
dig_out_player2
wait_screen ended is_title 20
expect_mode 1 640x480 "the title after a finished round"
timeout 10 "$CLOSE_WINDOW" snowrace || fail "could not press the close button"
enter_to_quit 5
[ "$STATUS" = 0 ] || fail "close button and Enter after a finished round: exit status $STATUS, expected 0"
expect_mode 5 1920x1080 "the desktop after a finished round"
GAME_WRAPPER=()

# xfwm4 with its compositor on, as on an Xfce desktop. It reads its
# settings through the session bus (xfconf), which an Xfce session starts:
# here a bus of its own (without one xfwm4 never takes the display); the
# test's home holds no settings, so it runs on its defaults. Its output is
# the compositor's log, which a failure shows.
dbus-run-session -- xfwm4 --compositor=on --sm-client-disable >"$WORK/compositor.log" 2>&1 &
WM_PID=$!
wait_for 20 "xfwm4 managing the display" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
start_round_full_screen
walk_player2 walked
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "under xfwm4: exit status $STATUS after Esc, expected 0"
expect_mode 5 1920x1080 "the desktop after the game under xfwm4"
kill -0 "$WM_PID" 2>/dev/null || fail "xfwm4 ended: $(tail -5 "$WORK/compositor.log")"
# xfwm4 and its bus, below dbus-run-session.
kill_tree "$WM_PID"
wait "$WM_PID" 2>/dev/null
WM_PID=
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
stop_server

# Only 1920 x 1080 lies within this monitor's ranges (640 x 480 needs
# 31.5 kHz): the game shows in the middle of the display.
XORG_DEPTH=24 write_xorg_conf "$WORK/large.conf" 67.0-68.0 59.0-61.0 1920x1080
start_xorg "$WORK/large.conf"
expect_mode 5 1920x1080 "the desktop without a 640 x 480 mode"
SCREEN_PICTURE=640x480+640+300
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen title is_title 20
expect_colour title.screen 1920x280+0+0 0 0 0 99 "no 640 x 480 mode: black above the game"
expect_colour title.screen 600x480+20+300 0 0 0 99 "no 640 x 480 mode: black beside the game"
expect_mode 1 1920x1080 "the game without a 640 x 480 mode"
open_round opened
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "no 640 x 480 mode: exit status $STATUS after Esc, expected 0"
expect_mode 1 1920x1080 "the desktop after the game without a 640 x 480 mode"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
