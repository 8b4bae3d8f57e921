#!/usr/bin/env bash
# The game on a Wayland desktop, through its compositor's Xwayland: weston,
# GNOME's mutter or KDE's kwin ($3), nested in the window of an Xvfb host of
# 1280 x 720 at 24-bit colour, the shape of a 16:9 screen. Every key is typed
# on the host, so that it reaches the game through the compositor as a
# keyboard's does; no key is put into Xwayland itself.
#
# Started with nothing focused, the game shows its title as a 4:3 picture
# between black bars, Enter opens a round, player 2 walks and Esc ends the
# game with status 0. Started while a Wayland client has the keyboard (its
# log shows a key typed on the host), it takes the keyboard all the same: a
# round, player 2 walks, and SIGTERM ends it with 143. Under mutter and kwin
# the close request of their task list or overview (EWMH's
# _NET_CLOSE_WINDOW, which the compositor turns into the close button's
# message) ends a round with status 0; weston offers none.
#
# The compositor's Xwayland takes a display number of its own choosing (:0,
# often): the test runs in a mount and network namespace of its own with a
# private /tmp, where no other X server's socket (abstract ones belong to
# the network namespace) is seen or disturbed, and reads the number from the
# compositor. It is the first process of a process namespace too, so that
# whatever the compositors start (a session bus, Xwayland, the command they
# run) ends with it, however it ends.
SNOWRACE=$1 SOURCE_DIR=$2 COMPOSITOR=$3 CLOSE_WINDOW=$4

if [ -z "${SNOWRACE_PRIVATE_TMP:-}" ]; then
  command -v unshare >/dev/null || { echo "FAIL: unshare is not installed" >&2; exit 1; }
  as_root=()
  [ "$(id -u)" = 0 ] || as_root=(--map-root-user)
  exec env SNOWRACE_PRIVATE_TMP=1 TMPDIR=/tmp unshare "${as_root[@]}" --mount --net --pid --fork --kill-child \
    --mount-proc -- bash "$0" "$@"
fi
# In the namespace: a tmpfs over /tmp. What the test runs from (a checkout or
# a build folder) may lie under /tmp: those folders are bound back in from
# the /tmp that the tmpfs hides, which file descriptor 8 still holds (mount
# must not canonicalize the path: it would read /proc/self/fd/8 as "/tmp",
# the new one).
if [ "$SNOWRACE_PRIVATE_TMP" = 1 ]; then
  tops=()
  for path in "$0" "$SNOWRACE" "$SOURCE_DIR" "$CLOSE_WINDOW"; do
    real=$(realpath "$path")
    case "$real" in /tmp/*) top=${real#/tmp/}; tops+=("${top%%/*}") ;; esac
  done
  exec 8</tmp
  mount -t tmpfs -o mode=1777 tmpfs /tmp || { echo "FAIL: cannot mount a private /tmp" >&2; exit 1; }
  for top in "${tops[@]}"; do
    [ -e "/tmp/$top" ] && continue
    mkdir "/tmp/$top" && mount --no-canonicalize --bind "/proc/self/fd/8/$top" "/tmp/$top" ||
      { echo "FAIL: cannot bind /tmp/$top into the private /tmp" >&2; exit 1; }
  done
  exec 8<&-
  SNOWRACE_PRIVATE_TMP=2
fi

. "$(dirname "$0")/lib.sh" && . "$(dirname "$0")/play_lib.sh" ||
  { echo "FAIL: the test's shared steps cannot be read in the private /tmp" >&2; exit 1; }

COMPOSITOR_PID=
CLIENT_PID=
end_compositor() {
  [ -n "$CLIENT_PID" ] && kill_tree "$CLIENT_PID"
  [ -n "$COMPOSITOR_PID" ] && kill_tree "$COMPOSITOR_PID"
  cleanup
}
trap end_compositor EXIT

case "$COMPOSITOR" in
  weston) needs=(weston weston-eventdemo Xwayland) ;;
  mutter) needs=(mutter dbus-run-session weston-eventdemo Xwayland) ;;
  kwin) needs=(kwin_wayland dbus-run-session weston-eventdemo Xwayland) ;;
  *) fail "unknown compositor $COMPOSITOR" ;;
esac
for program in "${needs[@]}" stdbuf; do
  command -v "$program" >/dev/null || fail "$program is not installed"
done

XVFB_SCREEN=1280x720x24 start_xvfb
HOST_DISPLAY=$DISPLAY
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
WAYLAND_SOCKET=wayland-snowrace

# Started by mutter and kwin once their Xwayland is up, with DISPLAY (and
# XAUTHORITY) set for it: writes them to $WORK/xwayland in one step.
cat >"$WORK/report" <<'SCRIPT'
#!/bin/sh
echo "$DISPLAY ${XAUTHORITY:-}" >"$REPORT.part" && mv "$REPORT.part" "$REPORT"
exec sleep 3600
SCRIPT
chmod +x "$WORK/report"
export REPORT="$WORK/xwayland"

# Starts the compositor and sets XWAYLAND_DISPLAY and XWAYLAND_AUTHORITY to
# what it reports of its Xwayland, waiting at most 60 s.
start_compositor() {
  case "$COMPOSITOR" in
    weston)
      # weston starts Xwayland when the first X client connects, and logs
      # the display it listens on.
      # Idle, weston would blank and lock the screen after five minutes, and
      # kwin lock it: neither may happen on a slow machine.
      weston --backend=x11-backend.so --xwayland --width=1280 --height=720 --socket="$WAYLAND_SOCKET" --idle-time=0 \
        >"$WORK/compositor.log" 2>&1 &
      ;;
    mutter)
      # A nested mutter's output is 800 x 600 unless it is told otherwise.
      MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x720 dbus-run-session -- mutter --nested --wayland \
        --wayland-display="$WAYLAND_SOCKET" -- "$WORK/report" >"$WORK/compositor.log" 2>&1 &
      ;;
    kwin)
      # Debian's kwin_wayland carries a file capability (CAP_SYS_RESOURCE)
      # that a container may refuse to exec; a copy runs without it.
      cp "$(command -v kwin_wayland)" "$WORK/kwin_wayland"
      dbus-run-session -- "$WORK/kwin_wayland" --xwayland --x11-display "$HOST_DISPLAY" --socket "$WAYLAND_SOCKET" \
        --width 1280 --height 720 --no-lockscreen "$WORK/report" >"$WORK/compositor.log" 2>&1 &
      ;;
  esac
  COMPOSITOR_PID=$!
  local end=$(( SECONDS + 60 )) line
  while :; do
    if [ "$COMPOSITOR" = weston ]; then
      line=$(grep -o 'xserver listening on display :[0-9]*' "$WORK/compositor.log" 2>/dev/null)
      [ -n "$line" ] && { XWAYLAND_DISPLAY=${line##* }; XWAYLAND_AUTHORITY=; return 0; }
    elif [ -s "$REPORT" ]; then
      read -r XWAYLAND_DISPLAY XWAYLAND_AUTHORITY <"$REPORT"
      return 0
    fi
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || fail "$COMPOSITOR ended as it started: $(tail -5 "$WORK/compositor.log")"
    [ $SECONDS -lt $end ] || fail "$COMPOSITOR reported no Xwayland display within 60 s"
    sleep 0.2
  done
}

# Fails unless the compositor still runs; $1 says when.
compositor_alive() {
  kill -0 "$COMPOSITOR_PID" 2>/dev/null ||
    fail "$COMPOSITOR ended $1 (status $(wait "$COMPOSITOR_PID"; echo $?)): $(tail -5 "$WORK/compositor.log")"
}

# Xwayland shows the game's mode scaled over the whole output. Of its modes
# of the output's 16:9 shape, 864 x 486 is the smallest that holds 640 x 480:
# scaled by 720 / 486, the picture is 948 x 711 at (166, 4), between black
# bars 166 pixels wide. (On a smaller host the compositors' filtering blurs
# the title's one-pixel strokes out of the screen checks' colours.)
SCREEN_PICTURE=948x711+166+4
# A compositor rendering in software on a busy machine keeps the host's X
# server so busy with its frames that a screenshot can wait half a minute.
SCREENSHOT_SECONDS=60

# The game, started on the compositor's Xwayland, on its title between black
# bars.
start_on_xwayland() {
  compositor_alive "before the game started"
  GAME_WRAPPER=(env DISPLAY="$XWAYLAND_DISPLAY" XAUTHORITY="$XWAYLAND_AUTHORITY")
  start_game "$SOURCE_DIR"
  wait_screen title is_title 60
  expect_colour title.screen 150x600+8+60 0 0 0 99 "$1: the bar left of the picture"
  expect_colour title.screen 150x600+1122+60 0 0 0 99 "$1: the bar right of the picture"
}

# A round opened with Enter, in which player 2 walks.
play_on_xwayland() {
  open_round opened
  walk_player2 walked
  compositor_alive "$1, in play"
}

GAME_TIMEOUT=300
start_compositor

start_on_xwayland "nothing focused"
play_on_xwayland "nothing focused"
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "nothing focused: exit status $STATUS after Esc, expected 0"

# A Wayland client that logs the keys it is given, holding the keyboard.
WAYLAND_DISPLAY=$WAYLAND_SOCKET stdbuf -oL weston-eventdemo --log-key >"$WORK/client.log" 2>&1 &
CLIENT_PID=$!
end=$(( SECONDS + 30 ))
until grep -q 'state: pressed' "$WORK/client.log"; do
  [ $SECONDS -lt $end ] || fail "the Wayland client got no key within 30 s: $(tail -3 "$WORK/client.log")"
  kill -0 "$CLIENT_PID" 2>/dev/null || fail "the Wayland client ended: $(tail -3 "$WORK/client.log")"
  press_key a
  sleep 0.3
done
start_on_xwayland "a Wayland client focused"
play_on_xwayland "a Wayland client focused"
kill -TERM "$(pgrep -P "$GAME_PID")"
wait_game 10
[ "$STATUS" = 143 ] || fail "a Wayland client focused: exit status $STATUS after SIGTERM, expected 143"

if [ "$COMPOSITOR" != weston ]; then
  start_on_xwayland "the close request"
  open_round opened
  DISPLAY=$XWAYLAND_DISPLAY XAUTHORITY=$XWAYLAND_AUTHORITY timeout 10 "$CLOSE_WINDOW" --ask-window-manager snowrace ||
    fail "could not ask $COMPOSITOR to close the game"
  wait_game 10
  [ "$STATUS" = 0 ] || fail "$COMPOSITOR's close request during play: exit status $STATUS, expected 0"
fi
compositor_alive "after the games"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"
echo "PASS"
