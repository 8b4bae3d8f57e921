#!/usr/bin/env bash
# The installer under Wine, run silently (/S): the program, its data and an
# uninstaller land in Program Files, a Start menu entry and an entry in Apps
# and Features (the uninstall key) appear; the Start menu entry, opened
# through the shell as a player's click opens it, starts the installed
# program, which finds its data and shows the title, Enter opens a round, Esc
# ends it with status 0; the uninstaller, run silently, leaves none of it
# behind.
#   installer.sh SOURCE_DIR PREFIX SETUP_EXE
SOURCE_DIR=$1 PREFIX=$2 SETUP=$3
. "$(dirname "$0")/lib.sh"

installed="$WINEPREFIX/drive_c/Program Files/Snow Race"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Snow Race"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Snow Race'
# What an earlier run that failed half way left in the shared prefix.
rm -rf "$installed" "$menu"
wine reg delete "$key" /f > /dev/null 2>&1

start_wine_x 640x480x16
timeout 120 wine "$SETUP" /S > "$WORK/setup.log" 2>&1 || fail "the silent install failed: $(cat "$WORK/setup.log")"
for file in snowrace.exe gfx/gfx.bmp sfx/jump.wav sfx/quake.wav sfx/shovel.wav sfx/sn_ice_drop.wav \
  sfx/sn_snow_drop.wav sfx/sn_roll.wav sfx/sn_rock.wav README.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the install has no $file"
done
[ -f "$menu/Snow Race.lnk" ] || fail "no Start menu entry: $(ls -R "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" 2>&1)"
wine reg query "$key" > "$WORK/key.txt" 2>&1 || fail "no entry in Apps and Features ($key)"
grep -q 'UninstallString' "$WORK/key.txt" || fail "the Apps and Features entry has no uninstaller: $(cat "$WORK/key.txt")"
grep -q 'DisplayIcon.*snowrace.exe' "$WORK/key.txt" || fail "the Apps and Features entry has no icon: $(cat "$WORK/key.txt")"

# start: the shell resolves the shortcut and starts its target. Wine's start
# has no handle to a program that a shortcut started and returns 0 at once,
# with /wait too: its status is not the game's. The game is watched by its
# own process, the installed program's, which is no child of the test: its
# end after Esc can be seen, not its exit status (the zip's round checks
# that for the same program).
start_wine_game "$WORK" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Snow Race\Snow Race.lnk'
wait_game 60
[ "$STATUS" = 0 ] || fail "the shell did not open the Start menu entry (status $STATUS): $(cat "$WORK/game.log")"
installed_game() { GAME_PID=$(pgrep -f 'Program Files\\Snow Race\\snowrace\.exe' | head -n 1); [ -n "$GAME_PID" ]; }
wait_for 60 "the installed program's process, started by the Start menu entry" installed_game
wait_window 90 snowrace
wait_title 90 title
open_round opened
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
xdotool keydown Escape
wait_for 20 "the installed program's end after Esc" game_gone
xdotool keyup Escape
GAME_PID=
# The program has ended, but Wine may still hold its file open: the
# uninstaller could not remove it then. On a busy machine the
# prefix's wineserver was once still running 120 s later (with no Windows
# program left), so it is ended here, as the test's own end does.
timeout 30 wineserver -k
timeout 60 wineserver -w || fail "the prefix's wineserver did not end within 60 s of being told to"

# The uninstaller copies itself away and returns at once; what it removes
# is waited for.
timeout 60 wine "$installed/Uninstall.exe" /S > "$WORK/uninstall.log" 2>&1 || fail "the silent uninstall failed"
for _ in $(seq 240); do
  [ -e "$installed" ] || [ -e "$menu" ] || break
  sleep 0.25
done
timeout 60 wineserver -w
[ ! -e "$installed" ] || fail "the uninstaller left: $(find "$installed")"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu folder: $(find "$menu")"
! wine reg query "$key" > /dev/null 2>&1 || fail "the uninstaller left the Apps and Features entry"
echo "PASS"
