#!/usr/bin/env bash
# Takes the README screenshots: the title screen (docs/title.png) and a round
# in play (docs/play.png), from the real program under a virtual X server.
#
#   scripts/screenshots.sh            (from anywhere; builds nothing)
#
# Needs build/snowrace, Xvfb, xdotool and ImageMagick (scripts/install-deps.sh).
# It drives the game as the real-window tests do (tests/e2e/lib.sh): a
# private X server on a display it picks itself, every wait bounded and on
# what it waits for, the program and the server stopped on exit. The
# pictures replace the old ones only once both are made, each written under
# a temporary name in docs/ and renamed into place.
set -u

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SNOWRACE="$ROOT/build/snowrace" SOURCE_DIR="$ROOT"

[ -x "$SNOWRACE" ] || { echo "screenshots: build/snowrace is not built" >&2; exit 1; }
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
. "$ROOT/tests/e2e/lib.sh"

start_xvfb
start_game "$ROOT"
wait_window 20 snowrace
wait_screen title is_title 20
open_round opened
# The players have landed and nothing falls any more.
wait_still play 20
is_field play || fail "the round was decided before its picture was taken; run the script again"
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "the game did not end on Esc: exit status $STATUS"

for shot in title play; do
  # 8 bits a channel, as the 16-bit display's colours need no more.
  convert "$WORK/$shot.png" -depth 8 "png:$ROOT/docs/.$shot.png.new" || {
    rm -f "$ROOT"/docs/.*.png.new
    fail "cannot write docs/.$shot.png.new"
  }
done
for shot in title play; do
  mv -f "$ROOT/docs/.$shot.png.new" "$ROOT/docs/$shot.png" || fail "cannot rename docs/.$shot.png.new"
  echo "wrote docs/$shot.png"
done
