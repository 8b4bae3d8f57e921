#!/usr/bin/env bash
# Makes docs/round.webp, the README's animation: five seconds of the recorded
# climb (tests/replays/climb_to_top) in which blocks fall, player 1 is
# knocked down twice and climbs on. The replay runner writes the frames
# exactly as the game draws them (replay --frames); ImageMagick joins them
# into a lossless animated WebP at the game's 50 frames a second.
#
#   scripts/animation.sh            (from anywhere; builds nothing)
#
# Needs build/replay/replay and ImageMagick (scripts/install-deps.sh --test).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
REPLAY=build/replay/replay
OUTPUT=docs/round.webp
MAX_BYTES=2000000

# The recorded case and its ticks; the frames test (tests/replay) reads
# these three lines and checks these very frames against the game's screens.
ANIMATION_CASE=climb_to_top
ANIMATION_FIRST=1800
ANIMATION_LAST=2060

INPUT="tests/replays/$ANIMATION_CASE.input"
[ -x "$REPLAY" ] || { echo "animation: $REPLAY is not built" >&2; exit 1; }
command -v convert > /dev/null || { echo "animation: ImageMagick's convert is missing (scripts/install-deps.sh --test)" >&2; exit 1; }
# The runner reads the seed as it reads the rest of the input, and says why
# when it cannot.
SEED="$("$REPLAY" --seed "$INPUT")" || { echo "animation: no seed for $INPUT" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
"$REPLAY" --frames "$WORK/frames" "$SEED" "$INPUT" "$ANIMATION_FIRST" "$ANIMATION_LAST"
# A delay of 2 hundredths of a second is one 50 Hz tick per frame.
convert -delay 2 -loop 0 "$WORK"/frames/frame_*.bmp \
    -define webp:lossless=true -define webp:method=4 "$WORK/round.webp"
bytes="$(stat -c %s "$WORK/round.webp")"
[ "$bytes" -le "$MAX_BYTES" ] || { echo "animation: $bytes bytes, more than $MAX_BYTES" >&2; exit 1; }
mkdir -p docs
mv "$WORK/round.webp" "$OUTPUT"
echo "wrote $OUTPUT ($bytes bytes, $((ANIMATION_LAST - ANIMATION_FIRST + 1)) frames)"
