#!/usr/bin/env bash
# Every kill (SIGTERM, SIGINT, SIGQUIT, SIGHUP) ends the game at once by that
# same signal, status 128 + N, wherever it lands: on the title, while the
# doors open, in play, and while a message box is up (a damaged sheet, a
# refused timer, a display mode refused because another program holds the
# keyboard). The display is Xorg's dummy driver, where the game switches the
# desktop from 1024 x 768 to 640 x 480: the desktop's mode is back after
# every kill, and a message box goes with the game. The X server's end (as
# at a logout) ends a running game by SIGHUP, also while a box is up, and
# with a SIGTERM at the same moment the game ends by one of the two, where
# the library's teardown once waited for ever on the display that was gone.
# A kill the game was started to ignore (nohup, `trap '' INT`) stays
# ignored, in the game and in its message box, where the library's X11
# driver installs handlers of its own over it; the other kills still end the
# game. A write into the broken connection ends the program by SIGHUP as
# well, not SIGPIPE.
SNOWRACE=$1 SOURCE_DIR=$2 REFUSE_TIMER_LIB=$3 GRAB_KEYBOARD=$4 BROKEN_DISPLAY=$5
. "$(dirname "$0")/lib.sh"
# A backstop for a hung game only: on a crowded machine a start and a title
# take more than the 60 s of the others.
GAME_TIMEOUT=120

command -v Xorg >/dev/null || fail "Xorg is not installed"
command -v xvidtune >/dev/null || fail "xvidtune is not installed"
[ -f "$REFUSE_TIMER_LIB" ] || fail "no preload library $REFUSE_TIMER_LIB"
FAKETIME_LIB=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so\.1$' | head -n 1)
[ -n "$FAKETIME_LIB" ] || fail "libfaketime is not installed"
# SIGQUIT's default action dumps core: none into the data folders.
ulimit -c 0

# A message box that stays up until it is dismissed, here never: it records
# its arguments as lib.sh's does, then its process id once it is up, and
# waits as the same process, which the game's end must take with it.
BOX_PID_FILE="$WORK/box.pid"
export BOX_PID_FILE
cat >"$WORK/bin/xmessage" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" | tr '\n' ' ' >>"$XMESSAGE_LOG"
echo >>"$XMESSAGE_LOG"
echo $$ >"$BOX_PID_FILE"
exec sleep 300
SCRIPT

GRAB_PID=
trap 'box_pid=$(cat "$BOX_PID_FILE" 2>/dev/null); [ -z "$box_pid" ] || kill -9 "$box_pid" 2>/dev/null
      [ -z "$GRAB_PID" ] || kill -9 "$GRAB_PID" 2>/dev/null; cleanup' EXIT

damaged=$(copy_data)
head -c 1000 "$SOURCE_DIR/gfx/gfx.bmp" >"$damaged/gfx/gfx.bmp"

# The doors while they open: the middle shows the field, while the left
# door still covers the strip beside where the open door ends.
is_doors() {
  colour_count "$1" 40x200+300+140 100 100 120
  [ "$N" -le 4000 ] || return 1
  colour_count "$1" 20x200+110+140 100 100 120
  [ "$N" -ge 3000 ]
}

# Waits for the message box; $1 is what it must say.
wait_box() {
  wait_for 20 "a message box" test -s "$BOX_PID_FILE"
  grep -qF "$1" "$XMESSAGE_LOG" || fail "the message box does not say \"$1\": $(cat "$XMESSAGE_LOG")"
}

# The box's process has ended (a zombie that nothing reaps counts).
box_gone() {
  local pid
  pid=$(cat "$BOX_PID_FILE")
  [ ! -e "/proc/$pid" ] || [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = Z ]
}

# The places a kill lands in: each function starts the game and returns once
# it is there.
reach_title() {
  start_game "$SOURCE_DIR"
  wait_window 20 snowrace
  wait_screen title is_title 20
  expect_mode 10 640x480 "the game on its title"
}

reach_play() {
  reach_title
  open_round opened
  expect_mode 1 640x480 "the game in play"
}

# The game's clock runs ten times slower (libfaketime slows the clock and
# the timer thread's waits alike), so that the doors take 7 s to open. Enter
# is held for five of the slow ticks; a game far behind the clock may see
# none of them down, so it is pressed again, at most three times in all.
reach_doors() {
  GAME_WRAPPER=(env LD_PRELOAD="$FAKETIME_LIB" FAKETIME="+0 x0.1")
  start_game "$SOURCE_DIR"
  GAME_WRAPPER=()
  wait_window 20 snowrace
  wait_screen title is_title 30
  expect_mode 10 640x480 "the game on its title"
  local end
  for _ in 1 2 3; do
    hold_key Return 1
    end=$(( SECONDS + 10 ))
    while [ $SECONDS -lt $end ]; do
      screenshot doors
      is_doors doors && return 0
      still_running "waiting for the doors"
      sleep 0.1
    done
  done
  fail "three presses of Enter showed no doors opening"
}

reach_sheet() {
  start_game "$damaged"
  wait_box "$damaged/gfx/gfx.bmp: the pixel data is truncated."
}

reach_timer() {
  preload "$REFUSE_TIMER_LIB"
  GAME_WRAPPER=(env "${PRELOAD[@]}" REFUSE_TIMER=thread)
  start_game "$SOURCE_DIR"
  GAME_WRAPPER=()
  wait_box "Unable to start the game's clock: the library's timer cannot be installed."
}

reach_gfx() {
  "$GRAB_KEYBOARD" >"$WORK/grab.out" 2>&1 &
  GRAB_PID=$!
  wait_for 10 "the keyboard grabbed by another program" grep -q grabbed "$WORK/grab.out"
  start_game "$SOURCE_DIR"
  wait_box "Unable to set gfx mode"
}

# Ends what reach_$1 started beside the game.
leave() {
  if [ "$1" = gfx ]; then
    end_process "$GRAB_PID" 10
    GRAB_PID=
  fi
}

# The place, and whether a message box is up there.
PLACES=(
  "title screen"
  "doors screen"
  "play screen"
  "sheet box"
  "timer box"
  "gfx box"
)
SIGNALS=(TERM INT QUIT HUP)

write_xorg_conf "$WORK/xorg.conf" 20.0-80.0 50.0-75.0 1024x768 640x480
start_xorg "$WORK/xorg.conf"
expect_mode 5 1024x768 "the desktop before the game"
for row in "${PLACES[@]}"; do
  read -r place kind <<<"$row"
  for signal in "${SIGNALS[@]}"; do
    what="SIG$signal at $place"
    : >"$XMESSAGE_LOG"
    rm -f "$BOX_PID_FILE"
    "reach_$place"
    game=$(pgrep -P "$GAME_PID")
    [ -n "$game" ] || fail "$what: no game process under $GAME_PID"
    kill -s "$signal" "$game"
    wait_game 10
    [ "$STATUS" != running ] || fail "$what: the game did not end within 10 s"
    [ "$STATUS" = $(( 128 + $(kill -l "$signal") )) ] \
      || fail "$what: exit status $STATUS, expected $(( 128 + $(kill -l "$signal") ))"
    leave "$place"
    expect_mode 5 1024x768 "$what: the desktop after the game"
    if [ "$kind" = box ]; then
      wait_for 10 "$what: the message box ended with the game" box_gone
    else
      [ ! -s "$XMESSAGE_LOG" ] || fail "$what: unexpected message: $(cat "$XMESSAGE_LOG")"
    fi
    grep -q "Shutting down Allegro" "$WORK/game.log" && fail "$what: the library's own handler ran"
  done
done

# A kill that the game was started to ignore stays ignored: under nohup
# SIGHUP does nothing, and the SIGTERM after it ends the game by SIGTERM
# (the watcher would take a pending SIGHUP first).
GAME_WRAPPER=(nohup)
reach_title
GAME_WRAPPER=()
game=$(pgrep -P "$GAME_PID")
[ -n "$game" ] || fail "nohup: no game process under $GAME_PID"
kill -HUP "$game"
kill -TERM "$game"
wait_game 10
[ "$STATUS" = 143 ] || fail "nohup: SIGHUP then SIGTERM: exit status $STATUS, expected 143"
expect_mode 5 1024x768 "nohup: the desktop after the game"

# Whether the ignore mask $1 (hexadecimal, as /proc shows it) holds signal
# number $2.
has_signal() {
  [ $(( (16#$1 >> ($2 - 1)) & 1 )) = 1 ]
}

# Signal number $2 sent to process $1 is pending no more: taken by the
# process, or the process is gone (still_running tells which).
kill_taken() {
  local mask
  mask=$(awk '$1 == "ShdPnd:" { print $2 }' "/proc/$1/status" 2>/dev/null)
  [ -z "$mask" ] || ! has_signal "$mask" "$2"
}

# A kill ignored as a script's `trap '' INT` ignores it. The trap is set
# inside `timeout`, which would reset it; that the game really starts with
# the kill ignored is checked on a program started the same way.
ignoring() {
  GAME_WRAPPER=(bash -c "trap '' $1; exec \"\$@\"" ignoring)
}
for signal in INT QUIT TERM; do
  ignoring "$signal"
  mask=$(timeout 10 "${GAME_WRAPPER[@]}" awk '$1 == "SigIgn:" { print $2 }' /proc/self/status)
  has_signal "$mask" "$(kill -l "$signal")" || fail "the wrapper does not start a program with SIG$signal ignored"
done
GAME_WRAPPER=()

# On the title the ignored kill is taken and the game plays on: Enter opens
# a round. Another kill then ends it by that kill.
for row in "INT TERM" "QUIT TERM" "TERM INT"; do
  read -r ignored other <<<"$row"
  what="SIG$other after an ignored SIG$ignored"
  ignoring "$ignored"
  reach_title
  GAME_WRAPPER=()
  game=$(pgrep -P "$GAME_PID")
  [ -n "$game" ] || fail "$what: no game process under $GAME_PID"
  kill -s "$ignored" "$game"
  wait_for 10 "SIG$ignored taken by the game" kill_taken "$game" "$(kill -l "$ignored")"
  still_running "after SIG$ignored, which it was started to ignore"
  open_round opened
  grep -q "Shutting down Allegro" "$WORK/game.log" && fail "$what: the library's own handler took SIG$ignored"
  kill -s "$other" "$game"
  wait_game 10
  [ "$STATUS" = $(( 128 + $(kill -l "$other") )) ] \
    || fail "$what: exit status $STATUS, expected $(( 128 + $(kill -l "$other") ))"
  expect_mode 5 1024x768 "$what: the desktop after the game"
  grep -q "Shutting down Allegro" "$WORK/game.log" && fail "$what: the library's own handler ran"
done

# A message box takes the kills as the game was started to: SIGINT stays
# ignored in the box and in the game, and SIGTERM ends both.
what="SIGTERM at the sheet box after an ignored SIGINT"
: >"$XMESSAGE_LOG"
rm -f "$BOX_PID_FILE"
ignoring INT
reach_sheet
GAME_WRAPPER=()
game=$(pgrep -P "$GAME_PID")
[ -n "$game" ] || fail "$what: no game process under $GAME_PID"
box_mask=$(awk '$1 == "SigIgn:" { print $2 }' "/proc/$(cat "$BOX_PID_FILE")/status")
has_signal "$box_mask" "$(kill -l INT)" || fail "$what: the message box does not ignore SIGINT (mask $box_mask)"
kill -INT "$game"
wait_for 10 "SIGINT taken by the game" kill_taken "$game" "$(kill -l INT)"
still_running "with its box up, after SIGINT, which it was started to ignore"
kill -TERM "$game"
wait_game 10
[ "$STATUS" = 143 ] || fail "$what: exit status $STATUS, expected 143"
wait_for 10 "$what: the message box ended with the game" box_gone

# The X server's end: alone, in play and while a box is up, by SIGHUP; with a
# SIGTERM to the game at the same moment, by either.
for row in "play server" "sheet server" "play server+TERM"; do
  read -r place how <<<"$row"
  what="the X server's end at $place"
  stop_server
  start_xorg "$WORK/xorg.conf"
  : >"$XMESSAGE_LOG"
  rm -f "$BOX_PID_FILE"
  "reach_$place"
  game=$(pgrep -P "$GAME_PID")
  [ -n "$game" ] || fail "$what: no game process under $GAME_PID"
  if [ "$how" = server+TERM ]; then
    kill -TERM "$game" "$XVFB_PID"
    expected="129 143"
  else
    kill -TERM "$XVFB_PID"
    expected=129
  fi
  wait_game 20
  [ "$STATUS" != running ] || fail "$what: the game did not end within 20 s"
  [[ " $expected " == *" $STATUS "* ]] || fail "$what: exit status $STATUS, expected one of: $expected"
  [ ! -s "$BOX_PID_FILE" ] || wait_for 10 "$what: the message box ended with the game" box_gone
done

# Whether the game meets the X server's end first by a read or by a write
# is a race, and a write from the main flow (the teardown after a kill) once
# ended it by SIGPIPE, status 141. The race is taken out here: a program
# with the game's kill handling, whose main thread alone writes, on a proxy
# display that breaks the connection for the client's writes alone.
what="a write into the broken connection"
stop_server
start_xvfb
python3 "$(dirname "$0")/display_proxy.py" "${DISPLAY#:}" "$WORK/proxy.display" >"$WORK/proxy.out" 2>&1 &
PROXY_PID=$!
trap 'kill -9 "$PROXY_PID" 2>/dev/null
      [ -z "$GRAB_PID" ] || kill -9 "$GRAB_PID" 2>/dev/null; cleanup' EXIT
wait_for 10 "the proxy display" test -s "$WORK/proxy.display"
mkfifo "$WORK/go"
DISPLAY=":$(cat "$WORK/proxy.display")" timeout -s KILL 20 "$BROKEN_DISPLAY" <"$WORK/go" >"$WORK/broken.out" 2>&1 &
writer=$!
exec 4>"$WORK/go"
wait_for 10 "$what: the connection" grep -qx open "$WORK/broken.out"
kill -USR1 "$PROXY_PID"
wait_for 10 "$what: the proxy's cut" grep -qx cut "$WORK/proxy.out"
echo go >&4
exec 4>&-
wait "$writer" && status=0 || status=$?
[ "$status" = 129 ] || fail "$what: exit status $status, expected 129: $(cat "$WORK/broken.out")"
echo "PASS"
