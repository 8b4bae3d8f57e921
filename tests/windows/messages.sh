#!/usr/bin/env bash
# What the Windows program says under Wine when it cannot run, in the
# library's message box (read from Wine's trace of the box), and the exit
# status 1 once the box is dismissed: one case a line.
#   messages.sh SOURCE_DIR PREFIX ZIP
SOURCE_DIR=$1 PREFIX=$2 ZIP=$3
. "$(dirname "$0")/lib.sh"

python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$ZIP" "$WORK/unpacked" \
  || fail "$ZIP cannot be unpacked"
pristine=$(dirname "$(find "$WORK/unpacked" -name snowrace.exe)")

# case | X screen | what is done to the copy | the message (a pattern: the
# sheet is named by its absolute path)
cases='damaged sheet|640x480x16|truncate gfx/gfx.bmp|Unable to load *gfx/gfx.bmp: the pixel data is truncated.
missing sheet|640x480x16|remove gfx/gfx.bmp|Unable to load *gfx/gfx.bmp: the file is missing
no 640 x 480 mode|800x600x24||Unable to set gfx mode'

while IFS='|' read -r what screen damage message; do
  copy="$WORK/$what"
  cp -a "$pristine" "$copy"
  case "$damage" in
  truncate*) head -c 1000 "$pristine/${damage#truncate }" > "$copy/${damage#truncate }" ;;
  remove*) rm "$copy/${damage#remove }" ;;
  esac
  start_wine_x "$screen"
  WINEDEBUG=-all,trace+msgbox start_wine_game "$copy" "$copy/snowrace.exe"
  said=
  for _ in $(seq 480); do
    said=$(sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$WORK/game.log")
    [ -n "$said" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.25
  done
  [ -n "$said" ] || fail "$what: no message box within 120 s (the program had ended: $(kill -0 "$GAME_PID" 2>/dev/null && echo no || echo yes))"
  # shellcheck disable=SC2254 # the message is a pattern
  case "$said" in
  $message*) ;;
  *) fail "$what: the message says \"$said\", expected \"$message\"" ;;
  esac
  # The box is the one window of that name left: a click on its OK button,
  # in the middle of its bottom row, dismisses it.
  STATUS=running
  for _ in $(seq 20); do
    for box in $(xdotool search --onlyvisible --name '^snowrace$'); do
      eval "$(xdotool getwindowgeometry --shell "$box")"
      # The library's own window lies off the screen.
      [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ "$HEIGHT" -gt 30 ] || continue
      xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT - 22 )) click 1
    done
    wait_game 1
    [ "$STATUS" = running ] || break
  done
  [ "$STATUS" = 1 ] || fail "$what: exit status $STATUS once the message was dismissed, expected 1"
  timeout 30 wineserver -k 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
  stop_server
  echo "$what: \"$said\", exit 1"
done <<< "$cases"
echo "PASS"
