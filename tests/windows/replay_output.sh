#!/usr/bin/env bash
# The Windows replay runner under Wine writes what the Linux one writes:
# the state text of every recorded case (every float of the rules printed
# to nine digits, through the C library's formatting) and the frames of a
# stretch with a knocked player's tumble (the library's rotate_sprite, whose
# fixed-point multiply differed between the two builds), byte for byte.
#   replay_output.sh SOURCE_DIR LINUX_RUNNER WINDOWS_RUNNER WORK
set -uo pipefail
SOURCE_DIR=$1 LINUX=$2 WINDOWS=$3 WORK=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
export WINEDEBUG=-all
[ -f "${WINEPREFIX:-}/system.reg" ] || fail "no Wine prefix at '${WINEPREFIX:-}' (WINEPREFIX)"
rm -rf "$WORK"
mkdir -p "$WORK"
cd "$SOURCE_DIR"
seed_of() { sed -n 's/^# seed: \([0-9][0-9]*\)$/\1/p' "$1" | head -n 1; }

for input in tests/replays/*.input; do
  name=$(basename "$input" .input)
  seed=$(seed_of "$input")
  timeout 120 "$LINUX" --state "$seed" "$input" > "$WORK/$name.linux.txt" || fail "$name: the Linux runner failed"
  timeout 300 wine "$WINDOWS" --state "$seed" "$input" 2> "$WORK/$name.err" | tr -d '\r' > "$WORK/$name.windows.txt"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "$name: the Windows runner failed: $(head -n 3 "$WORK/$name.err")"
  cmp "$WORK/$name.linux.txt" "$WORK/$name.windows.txt" > "$WORK/$name.cmp" \
    || fail "$name: the state text differs: $(cat "$WORK/$name.cmp") (both kept in $WORK)"
  echo "$name: the same state text ($(wc -l < "$WORK/$name.linux.txt") lines)"
done

# case | first and last tick
frames='climb_to_top|390 550'
while IFS='|' read -r name range; do
  input=tests/replays/$name.input
  seed=$(seed_of "$input")
  # shellcheck disable=SC2086 # the range is two numbers
  timeout 120 "$LINUX" --frames "$WORK/$name.linux" "$seed" "$input" $range || fail "$name: the Linux runner's frames failed"
  # shellcheck disable=SC2086
  timeout 300 wine "$WINDOWS" --frames "$WORK/$name.windows" "$seed" "$input" $range 2> "$WORK/$name.err" \
    || fail "$name: the Windows runner's frames failed: $(head -n 3 "$WORK/$name.err")"
  differ=$(diff -rq "$WORK/$name.linux" "$WORK/$name.windows")
  [ -z "$differ" ] || fail "$name: frames differ (kept in $WORK): $differ"
  echo "$name: the same $(ls "$WORK/$name.linux" | wc -l) frames, ticks $range"
done <<< "$frames"
rm -rf "$WORK"
echo "PASS"
