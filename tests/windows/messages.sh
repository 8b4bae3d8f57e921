#!/usr/bin/env bash
# What the Windows program says under Wine when it cannot run, in the
# library's message box (read from Wine's trace of the box), and the exit
# status 1 once the box is dismissed: one case a line.
#   messages.sh SOURCE_DIR PREFIX ZIP
SOURCE_DIR=$1 PREFIX=$2 ZIP=$3
. "$(dirname "$0")/lib.sh"

# The program in the zip, unstripped, names the frames of a hung program's
# stacks.
unstripped=$(dirname "$ZIP")/../game/snowrace.exe

# The box: a visible window of the program's name on the screen (the
# library's own window lies off the screen, or fills it); sets BOXES to
# "ID X Y WIDTH HEIGHT" a line.
find_boxes() {
  local box
  BOXES=
  for box in $(xdotool search --onlyvisible --name '^snowrace$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$box" 2>/dev/null)" || continue
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ "$HEIGHT" -gt 30 ] && [ "$WIDTH" -lt 640 ] || continue
    BOXES+="$box $X $Y $WIDTH $HEIGHT"$'\n'
  done
}

# Fails saying $1, with every thread's stack of the program when it still
# runs: which side failed is in the message, where it waits in the stacks.
# An X error that Wine's X11 driver met (a BadWindow left behind by an
# earlier program of the same Wine server, say) is Wine's failure, not the
# program's, and is named as such.
fail_with_stacks() {
  local x_error
  STATUS=ended
  [ -n "$GAME_PID" ] && wait_game 0
  if [ "$STATUS" = running ]; then
    wine_stacks snowrace.exe "$unstripped" | sed 's/^/  stacks: /' >&2
  fi
  x_error=$(grep -m1 'X Error of failed request' "$WORK/game.log" || true)
  [ -z "$x_error" ] || fail "$1; Wine's X11 driver failed first, not the program: $x_error"
  fail "$1"
}

unpack_zip "$ZIP" "$WORK/unpacked"
pristine=$(dirname "$PROGRAM")

# case | X screen | what is done to the copy | the message (a pattern: the
# sheet is named by its absolute path)
cases='damaged sheet|640x480x16|truncate gfx/gfx.bmp|Unable to load *gfx/gfx.bmp: the pixel data is truncated.
missing sheet|640x480x16|remove gfx/gfx.bmp|Unable to load *gfx/gfx.bmp: the file is missing
no 640 x 480 mode|800x600x24||Unable to set gfx mode'

# The cases come on descriptor 3 and the loop's commands read nothing:
# none of them can take or give the loop a line.
while IFS='|' read -r -u 3 what screen damage message; do
  copy="$WORK/$what"
  cp -a "$pristine" "$copy"
  case "$damage" in
  truncate*) head -c 1000 "$pristine/${damage#truncate }" > "$copy/${damage#truncate }" ;;
  remove*) rm "$copy/${damage#remove }" ;;
  esac
  start_wine_x "$screen"
  # The program's own time limit outlasts the waits below (120 s for the
  # box, 20 clicks): a program killed by it is one that hung.
  GAME_TIMEOUT=200 WINEDEBUG=-all,trace+msgbox start_wine_game "$copy" "$copy/snowrace.exe"
  said=
  for _ in $(seq 480); do
    said=$(sed -n 's/.*trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$WORK/game.log")
    [ -n "$said" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.25
  done
  if [ -z "$said" ]; then
    wait_game 0
    case "$STATUS" in
    running) fail_with_stacks "$what: no message box shown within 120 s: the program hangs before its message (its stacks follow)" ;;
    137) fail_with_stacks "$what: no message box shown: the program ran until its 200 s timeout killed it" ;;
    *) fail_with_stacks "$what: no message box shown: the program ended with status $STATUS without one" ;;
    esac
  fi
  # shellcheck disable=SC2254 # the message is a pattern
  case "$said" in
  $message*) ;;
  *) fail "$what: the message says \"$said\", expected \"$message\"" ;;
  esac
  # A click on the box's OK button, in the middle of its bottom row,
  # dismisses it; the program then ends. The box is waited for as long as
  # Wine takes to map it after its trace line.
  STATUS=running
  clicked=0
  for _ in $(seq 20); do
    find_boxes
    while read -r box X Y WIDTH HEIGHT; do
      [ -n "$box" ] || continue
      xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT - 22 )) click 1
      clicked=$(( clicked + 1 ))
    done <<< "$BOXES"
    wait_game 1
    [ "$STATUS" = running ] || break
  done
  if [ "$STATUS" = running ]; then
    find_boxes
    if [ "$clicked" = 0 ]; then
      fail_with_stacks "$what: the message's box never showed on the screen, though Wine traced its text"
    elif [ -n "$BOXES" ]; then
      fail_with_stacks "$what: $clicked clicks did not reach the box's OK button: the box is still shown ($(echo $BOXES))"
    else
      fail_with_stacks "$what: the box has closed but the program still runs after 20 s: it hangs on its way out (its stacks follow)"
    fi
  fi
  [ "$STATUS" != 137 ] || fail "$what: the program ran until its 200 s timeout killed it, the box up or not"
  [ "$STATUS" = 1 ] || fail "$what: exit status $STATUS once the message was dismissed, expected 1"
  timeout 30 wineserver -k 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
  stop_server
  echo "$what: \"$said\", exit 1"
done 3<<< "$cases" < /dev/null
echo "PASS"
