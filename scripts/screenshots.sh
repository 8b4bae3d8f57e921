#!/usr/bin/env bash
# Takes the README screenshots: the title screen (docs/title.png) and a round
# in play (docs/play.png), from the real program under a virtual X server.
#
#   scripts/screenshots.sh            (from anywhere; builds nothing)
#
# Needs build/snowrace, Xvfb, xdotool and ImageMagick (scripts/install-deps.sh).
# Every wait is bounded; the program and the X server are stopped on exit.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
PROGRAM=build/snowrace
TITLE_SHOT=docs/title.png
PLAY_SHOT=docs/play.png

[ -x "$PROGRAM" ] || { echo "screenshots: $PROGRAM is not built" >&2; exit 1; }
for tool in Xvfb xdotool import xwininfo; do
    command -v "$tool" > /dev/null || { echo "screenshots: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
mkdir -p docs

WORK="$(mktemp -d)"
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2> /dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2> /dev/null || true
    [ -n "$GAME_PID" ] && wait "$GAME_PID" 2> /dev/null || true
    [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2> /dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# Polls a command every 0.1 s until it succeeds or the seconds run out.
wait_for() {
    local seconds="$1"; shift
    local tries=$((seconds * 10))
    while ! "$@" > /dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# A free display number, and a server sized to the game's screen.
DISPLAY_NUM=""
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        DISPLAY_NUM="$n"
        break
    fi
done
[ -n "$DISPLAY_NUM" ] || { echo "screenshots: no free X display" >&2; exit 1; }
export DISPLAY=":$DISPLAY_NUM"
Xvfb "$DISPLAY" -screen 0 640x480x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
wait_for 10 xwininfo -root || { echo "screenshots: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }

# No sound card here: Allegro falls back to no sound.
"$PROGRAM" > "$WORK/game.log" 2>&1 &
GAME_PID=$!
# Allegro names its window after the program.
find_window() { xdotool search --name '^snowrace$' 2> /dev/null | head -n 1 | grep -q .; }
if ! wait_for 15 find_window; then
    echo "screenshots: the game opened no window" >&2
    cat "$WORK/game.log" >&2
    exit 1
fi
WINDOW="$(xdotool search --name '^snowrace$' | head -n 1)"

shoot() {
    # The screen is redrawn every tick; give it a moment to settle first.
    sleep "$1"
    kill -0 "$GAME_PID" 2> /dev/null || { echo "screenshots: the game quit early" >&2; cat "$WORK/game.log" >&2; exit 1; }
    timeout 20 import -window root "$2"
    echo "wrote $2"
}

# Keys go through XTEST to the focused window, as from a real keyboard.
xdotool windowfocus "$WINDOW" 2> /dev/null || true
shoot 2 "$TITLE_SHOT"

# The title waits for Enter to go down and come up again.
xdotool keydown Return
sleep 0.3
xdotool keyup Return

# The doors open, then the round runs.
shoot 6 "$PLAY_SHOT"

# Esc ends the round in play; the program then closes.
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
for _ in $(seq 50); do
    kill -0 "$GAME_PID" 2> /dev/null || break
    sleep 0.1
done
if kill -0 "$GAME_PID" 2> /dev/null; then
    echo "screenshots: the game did not quit on Esc; stopping it" >&2
else
    wait "$GAME_PID" 2> /dev/null || true
    GAME_PID=""
fi
