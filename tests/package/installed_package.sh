#!/usr/bin/env bash
# The package as a player gets it: unpacked with dpkg-deb -x into a scratch
# root (never installed into this machine) and started as its menu entry
# says, from an unrelated folder (a scratch home); a package for another
# architecture ARCH under qemu-user, with that architecture's installed
# libraries (qemu's -L / finds its loader, which finds them). Its title is
# the checkout build's, pixel for pixel; its window carries the entry's
# class, the game's name and an icon; Enter opens a round, player 2 walks
# on the keyboard, Esc ends it with 0. A damaged sheet in its data folder
# gets the damaged sheet's message and 1; with the data folder removed it
# ends with one message naming the sheet and the folders tried, and 1.
# Usage: installed_package.sh DEB SNOWRACE SOURCE_DIR ARCH
DEB=$1 SNOWRACE=$2 SOURCE_DIR=$3 ARCH=$4
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/../e2e/play_lib.sh"

root=$WORK/root home=$WORK/home
mkdir -p "$home"
dpkg-deb -x "$DEB" "$root" || fail "dpkg-deb -x $DEB"
entry=$root/usr/share/applications/snowrace.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
window_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
# The menu runs the entry's command through PATH, where Debian has /usr/games.
installed=$(PATH="$root/usr/games" command -v "$exec_line") || fail "Exec=$exec_line is not in the package's usr/games"

start_xvfb
start_game "$SOURCE_DIR"
wait_window 20 snowrace
wait_screen checkout_title is_title 20
open_round checkout_opened
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "the checkout build: exit status $STATUS, expected 0"

SNOWRACE=$installed
if [ "$ARCH" != "$(dpkg --print-architecture)" ]; then
  case $ARCH in
    arm64) emulator=qemu-aarch64 ;;
    armhf) emulator=qemu-arm ;;
    *) fail "no emulator for $ARCH" ;;
  esac
  command -v "$emulator" >/dev/null || fail "$emulator (qemu-user) is not installed"
  GAME_WRAPPER=("$emulator" -L /)
  # Emulated, the game starts and plays several times more slowly.
  GAME_TIMEOUT=180
fi
start_game "$home"
wait_window 20 snowrace
wait_screen package_title is_title 20
differ=$(differing_pixels checkout_title package_title) || fail "cannot compare the two titles"
[ "$differ" = 0 ] || fail "the package's title differs from the checkout build's in $differ pixels"

window=$(xdotool search --name '^snowrace$' | head -n 1)
class=$(xprop -id "$window" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"snowrace\", \"$window_class\"" ] ||
  fail "the window's class is $class; the menu entry expects \"$window_class\""
xprop -id "$window" WM_HINTS | grep -q "bitmap id # to use for icon" || fail "the window has no icon"

open_round opened
expect_not_colour opened 200x200+220+140 100 100 120 50 "after Enter the package's game shows the field"
walk_player2 playing
expect_not_colour playing 200x200+220+140 100 100 120 50 "play shows the field"
quit_with_escape 10
[ "$STATUS" = 0 ] || fail "Esc during play: exit status $STATUS, expected 0"
[ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message: $(cat "$XMESSAGE_LOG")"

data=$root/usr/share/games/snowrace
head -c 1000 "$SOURCE_DIR/gfx/gfx.bmp" >"$data/gfx/gfx.bmp"
: >"$XMESSAGE_LOG"
start_game "$home"
wait_game 60
[ "$STATUS" = 1 ] || fail "a damaged sheet in the data folder: exit status $STATUS, expected 1"
grep -qF "gfx/gfx.bmp: the pixel data is truncated" "$XMESSAGE_LOG" ||
  fail "a damaged sheet in the data folder: $(cat "$XMESSAGE_LOG")"

rm -rf "$data"
: >"$XMESSAGE_LOG"
start_game "$home"
wait_game 60
[ "$STATUS" = 1 ] || fail "without its data folder: exit status $STATUS, expected 1"
[ "$(wc -l <"$XMESSAGE_LOG")" = 1 ] || fail "expected one message, got: $(cat "$XMESSAGE_LOG")"
for said in "gfx/gfx.bmp: the file is missing" "$home" "$root/usr/games" "$data"; do
  grep -qF "$said" "$XMESSAGE_LOG" || fail "the message does not name $said: $(cat "$XMESSAGE_LOG")"
done
echo "PASS"
