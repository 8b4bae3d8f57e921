#!/usr/bin/env bash
# The installer under Wine, twice in one prefix.
# Silently (/S): the program, its data and an uninstaller land in Program
# Files, a Start menu entry and an entry in Apps and Features (the uninstall
# key) appear, and no game is started; the Start menu entry, opened through
# the shell as a player's click opens it, starts the installed program,
# which finds its data and shows the title, Enter opens a round, Esc ends
# it; the uninstaller, run silently, leaves none of it behind, nor the
# vendor's registry key.
# Through its pages, with Enter as a player clicks Next: the finish page's
# ticked "Run" option starts the installed game in its folder (it shows the
# title); the uninstaller, through its pages, leaves nothing behind either.
# A process elsewhere with the installed game's command line, as another
# prefix running the same program has, is never taken for the test's own.
#   installer.sh SOURCE_DIR PREFIX SETUP_EXE
SOURCE_DIR=$1 PREFIX=$2 SETUP=$3
. "$(dirname "$0")/lib.sh"

installed="$WINEPREFIX/drive_c/Program Files/Snow Race"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Snow Race"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Snow Race'
vendor_key='HKLM\Software\The Snow Race developers'
game_line='C:\Program Files\Snow Race\snowrace.exe'
game_pattern='Program Files\\Snow Race\\snowrace\.exe'
uninstaller_pattern='\\Un\.exe( |$)'
# What an earlier run that failed half way left in the shared prefix.
rm -rf "$installed" "$menu"
wine reg delete "$key" /f > /dev/null 2>&1
wine reg delete "$vendor_key" /f > /dev/null 2>&1

start_wine_x 640x480x16

# The decoy: a process of another prefix, on the same display, whose
# command line is the installed game's. It reads a pipe that the test
# holds open (read-write, which waits for no reader) and never writes to.
# Each search for the installed game starts one first where none runs (a
# busy machine's reused process ids have let another test's kill end one);
# a process id is killed only while it is still the decoy's.
mkfifo "$WORK/decoy.in"
exec {decoy_pipe}<>"$WORK/decoy.in"
DECOY_PID=
decoy_up() {
  [ -n "$DECOY_PID" ] && [ "$(tr '\0' '\n' 2>/dev/null < "/proc/$DECOY_PID/cmdline")" = "$game_line" ]
}
installer_cleanup() {
  decoy_up && kill "$DECOY_PID"
  wine_cleanup
}
trap installer_cleanup EXIT
start_decoy() {
  decoy_up && return 0
  (export WINEPREFIX=$WORK/elsewhere && exec -a "$game_line" cat > /dev/null) < "$WORK/decoy.in" &
  DECOY_PID=$!
  wait_for 10 "the decoy's start" decoy_up
}
start_decoy

# The installed game of this prefix: the one process, found by
# wine_processes; sets GAME_PID.
installed_game() {
  local pids
  pids=$(wine_processes "$game_pattern")
  [ -n "$pids" ] || return 1
  [ "$(wc -l <<<"$pids")" = 1 ] || fail "more than one installed game runs in the prefix: $pids"
  GAME_PID=$pids
}
game_gone() { ! kill -0 "$GAME_PID" 2>/dev/null; }
no_game() { [ -z "$(wine_processes "$game_pattern")" ]; }
# The game has ended, but Wine may still hold its file open: the
# uninstaller could not remove it then. On a busy machine the prefix's
# wineserver was once still running 120 s later (with no Windows program
# left), so it is ended here, as the test's own end does.
end_wine() {
  timeout 30 wineserver -k
  timeout 60 wineserver -w || fail "the prefix's wineserver did not end within 60 s of being told to"
  GAME_PID=
}
# The uninstaller copies itself away (as Un.exe) and returns at once: what
# it removes, and then the copy's end, are waited for.
removed() { [ ! -e "$installed" ] && [ ! -e "$menu" ]; }
uninstaller_gone() { [ -z "$(wine_processes "$uninstaller_pattern")" ]; }
uninstall_done() {
  wait_for 60 "the uninstaller's removal of $installed and $menu" removed
  wait_for 60 "the uninstaller's end" uninstaller_gone
}
# Nothing of the game is left: files, Start menu, Apps and Features, and
# the vendor's key, which the installer made for the game alone. $1 says
# which uninstall.
expect_nothing_left() {
  [ ! -e "$installed" ] || fail "the $1 uninstall left: $(find "$installed")"
  [ ! -e "$menu" ] || fail "the $1 uninstall left the Start menu folder: $(find "$menu")"
  ! wine reg query "$key" > /dev/null 2>&1 || fail "the $1 uninstall left the Apps and Features entry"
  ! wine reg query "$vendor_key" > "$WORK/vendor.txt" 2>&1 \
    || fail "the $1 uninstall left the key $vendor_key: $(tr -d '\r' < "$WORK/vendor.txt")"
}

timeout 120 wine "$SETUP" /S > "$WORK/setup.log" 2>&1 || fail "the silent install failed: $(cat "$WORK/setup.log")"
for file in snowrace.exe gfx/gfx.bmp sfx/jump.wav sfx/quake.wav sfx/shovel.wav sfx/sn_ice_drop.wav \
  sfx/sn_snow_drop.wav sfx/sn_roll.wav sfx/sn_rock.wav README.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the install has no $file"
done
[ -f "$menu/Snow Race.lnk" ] || fail "no Start menu entry: $(ls -R "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" 2>&1)"
wine reg query "$key" > "$WORK/key.txt" 2>&1 || fail "no entry in Apps and Features ($key)"
grep -q 'UninstallString' "$WORK/key.txt" || fail "the Apps and Features entry has no uninstaller: $(cat "$WORK/key.txt")"
grep -q 'DisplayIcon.*snowrace.exe' "$WORK/key.txt" || fail "the Apps and Features entry has no icon: $(cat "$WORK/key.txt")"
# A program that the installer started exists once the installer has
# ended; installed_game below also finds a second one.
start_decoy
no_game || fail "the silent install started the game: $(wine_processes "$game_pattern")"

# start: the shell resolves the shortcut and starts its target. Wine's start
# has no handle to a program that a shortcut started and returns 0 at once,
# with /wait too: its status is not the game's. The game is watched by its
# own process, the installed program's, which is no child of the test: its
# end after Esc can be seen, not its exit status (the zip's round checks
# that for the same program).
start_wine_game "$WORK" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Snow Race\Snow Race.lnk'
wait_game 60
[ "$STATUS" = 0 ] || fail "the shell did not open the Start menu entry (status $STATUS): $(cat "$WORK/game.log")"
start_decoy
wait_for 60 "the installed program's process, started by the Start menu entry" installed_game
wait_window 90 snowrace
wait_title 90 title
# Enter opens a round: the title gives way to the doors. A game far behind
# the clock may run all the ticks of a short press with the key up: Enter
# is pressed again while the title shows. Screenshots are taken a second
# apart: a game far behind floods the X server, and a grab waits behind it.
title_gone() {
  game_gone && fail "the installed program ended on its title"
  screenshot opened
  ! is_title opened
}
press_enter_on_title() {
  for _ in $(seq 12); do
    press_key Return
    for _ in $(seq 5); do
      title_gone && return 0
      sleep 1
    done
  done
  fail "12 presses of Enter on the installed game's title opened no round"
}
press_enter_on_title
# Esc, held, ends play. The level is random: a round decided meanwhile
# returns to the title, which ignores Esc and opens another round on Enter,
# which play ignores; so Enter is pressed every 5 s until the game ends.
xdotool keydown Escape
end=$(( SECONDS + 90 ))
next_enter=$(( SECONDS + 5 ))
until game_gone; do
  [ $SECONDS -lt $end ] || fail "the installed program's end, with Esc held, within 90 s"
  if [ $SECONDS -ge $next_enter ]; then
    press_key Return
    next_enter=$(( SECONDS + 5 ))
  fi
  sleep 0.25
done
xdotool keyup Escape
end_wine

timeout 60 wine "$installed/Uninstall.exe" /S > "$WORK/uninstall.log" 2>&1 || fail "the silent uninstall failed"
uninstall_done
end_wine
expect_nothing_left silent

# The pages, with the pointer over the window: with no window manager the
# X server gives the keys to the window under it. Each page waits for the
# last one's Enter to show: the welcome and finish pages are white where
# the other pages are grey (a band above the buttons, placed from the
# window's corner), and a page that follows another of its kind differs
# from it in far more pixels than a blinking cursor does.
# Takes screenshot $2 with the pointer over the window named $1 (a space
# follows the name past the first page) and sets PAGE to white, grey or
# other; returns 1 while there is no such window.
shoot_page() {
  local id geometry X Y WIDTH HEIGHT SCREEN WINDOW
  id=$(xdotool search --name "^$1 ?$" 2>/dev/null | tail -n 1)
  [ -n "$id" ] && geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || return 1
  eval "$geometry"
  xdotool mousemove --window "$id" $(( WIDTH / 2 )) $(( HEIGHT / 2 ))
  screenshot "$2"
  # The grey is near white: (240, 240, 240) at 16 bits read back as 247.
  PAGE=other
  colour_count "$2" 150x15+$(( X + 390 ))+$(( Y + 289 )) 240 240 240
  [ "$N" -ge 2000 ] && PAGE=grey
  colour_count "$2" 150x15+$(( X + 390 ))+$(( Y + 289 )) 255 255 255
  [ "$PAGE" = other ] && [ "$N" -ge 2000 ] && PAGE=white
  return 0
}
white_page() { shoot_page "$1" "$2" && [ "$PAGE" = white ]; }
grey_page() { shoot_page "$1" "$2" && [ "$PAGE" = grey ]; }
# Screenshot $2 of window $1 differs from screenshot $3 in 1000 pixels.
next_page() {
  local differ
  shoot_page "$1" "$2" || return 1
  differ=$(differing_pixels "$3" "$2") || fail "the pages $3 and $2 cannot be compared"
  [ "$differ" -ge 1000 ]
}
setup_ended() { ! kill -0 "$SETUP_PID" 2>/dev/null; }

GAME_TIMEOUT=300 start_wine_game "$WORK" "$SETUP"
SETUP_PID=$GAME_PID
GAME_PID=
wait_for 60 "the installer's welcome page" white_page 'Snow Race Setup' welcome
xdotool key Return
wait_for 90 "the licence page, after Enter on the welcome page" grey_page 'Snow Race Setup' licence
xdotool key Return
wait_for 90 "the folder page, after Enter on the licence page" next_page 'Snow Race Setup' folder licence
xdotool key Return
wait_for 90 "the Start menu page, after Enter on the folder page" next_page 'Snow Race Setup' start_menu folder
xdotool key Return
wait_for 120 "the finish page, after Enter on the Start menu page (Install)" white_page 'Snow Race Setup' finish
[ -f "$installed/snowrace.exe" ] || fail "the finish page shows, but $installed has no snowrace.exe"
start_decoy
no_game || fail "the game runs before the finish page's Finish"
xdotool key Return
wait_for 60 "the game's start by the finish page's Run option" installed_game
# The installer's window stays on top of the game's until it has ended.
wait_for 60 "the installer's end after Finish" setup_ended
wait "$SETUP_PID"
status=$?
[ "$status" = 0 ] || fail "the installer ended with status $status after Finish: $(cat "$WORK/game.log")"
wait_window 90 snowrace
wait_title 90 finish_title
end_wine

timeout 60 wine "$installed/Uninstall.exe" > "$WORK/uninstall.log" 2>&1 || fail "the uninstaller did not start"
wait_for 60 "the uninstaller's confirmation page" grey_page 'Snow Race Uninstall' confirm
xdotool key Return
wait_for 60 "the uninstaller's removal of $installed and $menu" removed
# Its Close button is pressed until the uninstaller ends: a press while it
# is still at work goes to a button not yet enabled.
close_uninstaller() {
  for _ in $(seq 30); do
    xdotool key Return
    for _ in $(seq 20); do
      uninstaller_gone && return 0
      sleep 0.1
    done
  done
  fail "the uninstaller did not end after 30 presses of Enter on its last page"
}
close_uninstaller
end_wine
expect_nothing_left interactive
echo "PASS"
