# Shared by the real-window tests: a private Xvfb, a fake xmessage, the game
# started in the background, screenshots read pixel by pixel. Every wait is
# bounded and everything started here is killed on exit.
# The caller sets SNOWRACE (the program) and SOURCE_DIR (the checkout).
set -u

WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-e2e.XXXXXX")
XVFB_PID=
GAME_PID=

# Kills process $1 and all its descendants (the game may run under
# `timeout` and a wrapper such as faketime, which forks it).
kill_tree() {
  local child
  for child in $(pgrep -P "$1"); do kill_tree "$child"; done
  kill -9 "$1" 2>/dev/null
}

# Asks process $1 (a child of this shell) to end, waits at most $2 seconds
# for it, then kills it; returns as `wait` does.
end_process() {
  kill "$1" 2>/dev/null
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

cleanup() {
  # GAME_PID is the `timeout` that runs the game: end the game itself too.
  [ -n "$GAME_PID" ] && kill_tree "$GAME_PID"
  [ -n "$XVFB_PID" ] && end_process "$XVFB_PID" 10
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

# The library reads its allegro.cfg from the program's folder, then from
# $HOME/allegro.cfg or $HOME/.allegrorc. A home of the test's own keeps the
# developer's files out, and is where a test configures the devices it
# stands in for.
export HOME="$WORK/home"
mkdir -p "$HOME"
# ALSA reads this file alone: no sound card, as on a machine without one.
# The system's own configuration would run its plugins' hooks (a
# PulseAudio client among them) inside the game, which a test neither needs
# nor controls. A test that listens writes its own device here.
export ALSA_CONFIG_PATH="$WORK/alsa.conf"
cat >"$ALSA_CONFIG_PATH" <<'ALSA'
pcm.!default { type hw; card 0 }
ctl.!default { type hw; card 0 }
ALSA

fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/game.log" ] && sed 's/^/  game: /' "$WORK/game.log" >&2
  [ -s "$WORK/xvfb.log" ] && sed 's/^/  xvfb: /' "$WORK/xvfb.log" >&2
  [ -s "$WORK/compositor.log" ] && tail -n 20 "$WORK/compositor.log" | sed 's/^/  compositor: /' >&2
  [ -s "${XMESSAGE_LOG:-}" ] && sed "s/^/  message: /" "$XMESSAGE_LOG" >&2
  exit 1
}

# allegro_message runs xmessage and waits for its window to be closed; this
# one records its arguments, one call per line, and returns at once.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xmessage" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$*" | tr '\n' ' ' >>"$XMESSAGE_LOG"
echo >>"$XMESSAGE_LOG"
SCRIPT
chmod +x "$WORK/bin/xmessage"
export XMESSAGE_LOG="$WORK/xmessage.log"
export PATH="$WORK/bin:$PATH"
: >"$XMESSAGE_LOG"

# Waits at most 20 s for the X server just started to accept clients (it
# writes its number to $WORK/display through -displayfd once it does) and
# points DISPLAY at it.
wait_server() {
  for _ in $(seq 200); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || fail "$1 ended as it started"
    sleep 0.1
  done
  [ -s "$WORK/display" ] || fail "$1 did not start within 20 s"
  export DISPLAY=":$(tr -d '\n' <"$WORK/display")"
}

# Starts Xvfb on a display number it picks itself (-displayfd), so that
# tests running side by side never share one. -noreset: without it the
# server resets whenever its last client (an xdotool or a screenshot)
# leaves, and turns away a game that connects during the reset. The screen
# is 640 x 480 at 16-bit colour, or XVFB_SCREEN (WIDTHxHEIGHTxDEPTH).
start_xvfb() {
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-640x480x16}" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_server Xvfb
}

# Starts Debian's Xorg with the dummy video driver, which can switch modes as
# Xvfb cannot, from the xorg.conf $1, on a display it picks itself; the
# server's log is $WORK/xorg.log. cleanup stops it as it stops Xvfb.
start_xorg() {
  mkdir -p "$WORK/xorg.conf.d"
  rm -f "$WORK/display"
  Xorg -config "$1" -configdir "$WORK/xorg.conf.d" -logfile "$WORK/xorg.log" -noreset -nolisten tcp \
    -displayfd 3 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_server Xorg
}

# Writes an xorg.conf for the dummy driver to $1 with the monitor's
# horizontal and vertical ranges $2 and $3 (kHz, Hz), which also decide
# which of the server's built-in modes it offers, and the modes named after
# them, each one of the modelines below; the first is the desktop's, whose
# size the screen has. The depth is XORG_DEPTH, 16 unless set.
write_xorg_conf() {
  local file=$1 hsync=$2 vrefresh=$3 depth=${XORG_DEPTH:-16}
  shift 3
  {
    cat <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 16384
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync $hsync
  VertRefresh $vrefresh
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth $depth
  SubSection "Display"
    Depth $depth
CONF
    echo "    Virtual ${1%x*} ${1#*x}"
    printf '    Modes'; printf ' "%s"' "$@"; echo
    echo '  EndSubSection'
    echo 'EndSection'
  } >"$file"
}

# The mode the display shows now, as WIDTHxHEIGHT.
current_mode() {
  timeout 10 xvidtune -show 2>/dev/null | awk '{ gsub(/"/, "", $1); print $1; exit }'
}

# Waits at most $1 seconds for the display to show mode $2; $3 says when.
expect_mode() {
  local mode
  for _ in $(seq $(( $1 * 10 ))); do
    mode=$(current_mode)
    [ "$mode" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: the display shows ${mode:-no mode}, expected $2"
}

# Stops the X server started last, killing it if it has not ended within
# 10 s.
stop_server() {
  end_process "$XVFB_PID" 10
  XVFB_PID=
}

# Starts the game in the background from folder $1 (which holds gfx/ and
# sfx/), with the arguments in GAME_ARGS; `timeout` ends it if the test
# itself hangs.
start_game() {
  (cd "$1" && exec timeout -s KILL "${GAME_TIMEOUT:-60}" "${GAME_WRAPPER[@]}" "$SNOWRACE" "${GAME_ARGS[@]}") \
    >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
}
GAME_WRAPPER=()
GAME_ARGS=()

# Sets PRELOAD to the settings (NAME=VALUE words, for env or export) that
# preload the libraries $@ into a program. The loader splits LD_PRELOAD at
# spaces and colons and knows no quoting, so a library whose path holds a
# space (as a build folder's may) cannot stand in it: each is linked into
# $WORK/preload and named there by its file name alone, which the loader
# looks up in LD_LIBRARY_PATH, a list split at colons only.
preload() {
  local lib names=
  mkdir -p "$WORK/preload"
  for lib in "$@"; do
    [[ $lib = /* ]] || lib="$PWD/$lib"
    ln -sfn "$lib" "$WORK/preload/${lib##*/}" || fail "cannot link $lib into $WORK/preload"
    names="${names:+$names }${lib##*/}"
  done
  PRELOAD=(LD_PRELOAD="$names" LD_LIBRARY_PATH="$WORK/preload${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}")
}

# Waits at most $1 seconds for the game to end; sets STATUS to its exit
# status, or to "running" if it is still going.
wait_game() {
  for _ in $(seq $(( $1 * 10 ))); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    STATUS=running
  else
    wait "$GAME_PID"
    STATUS=$?
    GAME_PID=
  fi
}

# Polls the command $3... every 0.1 s until it succeeds, for at most $1
# seconds; fails saying that $2 did not happen.
wait_for() {
  local seconds=$1 what=$2 end
  shift 2
  end=$(( SECONDS + seconds ))
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "$what within $seconds s"
    sleep 0.1
  done
}

# Waits at most $1 seconds for a window named $2.
wait_window() {
  for _ in $(seq $(( $1 * 10 ))); do
    xdotool search --name "^$2\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no window named $2 after $1 s"
}

# Takes a screenshot of the whole screen as $1. Where the screen is larger
# than the game's picture, SCREEN_PICTURE (WIDTHxHEIGHT+X+Y) says where the
# picture lies on it: the whole screen is then $1.screen.png, and $1.png the
# picture cut out of it and brought back to 640 x 480 pixel by pixel, so
# that every check below reads it as on a 640 x 480 screen. A screenshot
# may take SCREENSHOT_SECONDS (20 unless set).
screenshot() {
  local rc=0 server=answers shot="$WORK/$1.png" seconds=${SCREENSHOT_SECONDS:-20}
  [ -n "${SCREEN_PICTURE:-}" ] && shot="$WORK/$1.screen.png"
  timeout "$seconds" import -window root "$shot" 2>"$WORK/import.log" || rc=$?
  if [ "$rc" = 0 ]; then
    [ -n "${SCREEN_PICTURE:-}" ] || return 0
    convert "$shot" -crop "$SCREEN_PICTURE" +repage -sample '640x480!' "$WORK/$1.png" 2>"$WORK/import.log" && return 0
    fail "no picture $SCREEN_PICTURE in screenshot $1: $(cat "$WORK/import.log")"
  fi
  if [ "$rc" = 124 ]; then
    timeout 5 xdpyinfo >/dev/null 2>&1 || server="does not answer"
    fail "no screenshot $1: the grab took more than $seconds s (the X server $server a plain request)"
  fi
  fail "no screenshot $1: $(cat "$WORK/import.log")"
}

# Number of pixels of screenshot $1 inside the rectangle $2 (WxH+X+Y) whose
# colour lies within 10 of (r, g, b) = ($3, $4, $5) in every component; the
# display has 16-bit colour, so colours read back are never exact. Prints
# nothing, says why on standard error and returns 1 when the screenshot
# cannot be read or the rectangle does not lie wholly inside it: callers
# test the status (`n=$(count_colour ...) || fail ...`).
count_colour() {
  local w h counts n seen
  w=${2%%x*}; h=${2#*x}; h=${h%%+*}
  if ! convert "$WORK/$1.png" -crop "$2" +repage -depth 8 "rgb:$WORK/$1.rgb" 2>"$WORK/convert.log"; then
    echo "count_colour: cannot read screenshot $1: $(cat "$WORK/convert.log")" >&2
    return 1
  fi
  # Raw 8-bit red, green and blue, one pixel a line.
  counts=$(od -An -v -tu1 -w3 "$WORK/$1.rgb" | awk -v r="$3" -v g="$4" -v b="$5" '
      { d1 = $1 - r; d2 = $2 - g; d3 = $3 - b
        if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2; if (d3 < 0) d3 = -d3
        if (d1 <= 10 && d2 <= 10 && d3 <= 10) n++ }
      END { print n + 0, NR }')
  read -r n seen <<<"$counts"
  if [ "$seen" != $(( w * h )) ]; then
    echo "count_colour: $seen pixels read from $2 of screenshot $1, expected $(( w * h ))" >&2
    return 1
  fi
  echo "$n"
}

# Sets N to count_colour's count for screenshot $1, rectangle $2 and colour
# ($3, $4, $5), failing the test when it cannot be counted.
colour_count() {
  N=$(count_colour "$@") || fail "the colours of screenshot $1 cannot be counted"
}

# Asserts that at least $6 percent of the rectangle $2 of screenshot $1 has
# the colour ($3, $4, $5); $7 says what a person would see there.
expect_colour() {
  local w h total
  w=${2%%x*}; h=${2#*x}; h=${h%%+*}
  total=$(( w * h ))
  colour_count "$1" "$2" "$3" "$4" "$5"
  [ $(( N * 100 )) -ge $(( total * $6 )) ] || fail "$7: $N of $total pixels in $2 of $1 are ($3,$4,$5)"
}

# Asserts that at most $6 percent of the rectangle has that colour (grey
# tiles of the field come near the panel colour, so allow some).
expect_not_colour() {
  local w h total
  w=${2%%x*}; h=${2#*x}; h=${h%%+*}
  total=$(( w * h ))
  colour_count "$1" "$2" "$3" "$4" "$5"
  [ $(( N * 100 )) -le $(( total * $6 )) ] || fail "$7: $N of $total pixels in $2 of $1 are ($3,$4,$5)"
}

# Number of pixels in which screenshots $1 and $2 differ by more than the
# fuzz $3 (a percentage, 0 by default); fails the test when either cannot
# be read.
differing_pixels() {
  local out status=0
  out=$(compare -metric AE -fuzz "${3:-0}%" "$WORK/$1.png" "$WORK/$2.png" null: 2>&1) || status=$?
  [ "$status" -le 1 ] && [ -n "$out" ] || { echo "cannot compare screenshots $1 and $2: $out" >&2; return 1; }
  echo "${out%% *}"
}

# Holds key $1 for $2 seconds.
hold_key() {
  xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"
}

# Presses and releases key $1 with a pause longer than a 50 Hz tick, so
# that the game sees it down and up.
press_key() {
  hold_key "$1" 0.15
}

# Opens a round from the title with Enter and waits for the field, taking
# screenshots as $1; Enter is pressed again, at most three times in all, if
# the game has not opened the doors within 5 s of a press (a game far behind
# the clock may run all the ticks of a short press with the key up).
open_round() {
  local end
  for attempt in 1 2 3; do
    press_key Return
    end=$(( SECONDS + 5 ))
    while [ $SECONDS -lt $end ]; do
      screenshot "$1"
      is_field "$1" && return 0
      still_running "waiting for the doors to open"
      sleep 0.2
    done
  done
  fail "three presses of Enter opened no round"
}

# After a close request on the title, presses Enter until the game ends, at
# most three times, waiting at most $1 seconds after each press, and sets
# STATUS as wait_game does: the title carries the request out once it has
# seen Enter go down and up, which a game far behind the clock may miss.
enter_to_quit() {
  for _ in 1 2 3; do
    press_key Return
    wait_game "$1"
    [ "$STATUS" = running ] || return 0
  done
}

# Ends the game from play with Esc, as a player would, and sets STATUS as
# wait_game does, waiting at most $1 seconds each time. Esc is held for many
# ticks, so that a game lagging behind the clock still reads it. On a random
# level the round may have been decided already; the title that follows
# ignores Esc, so once the title shows, Enter opens a new round and Esc is
# pressed again, at most three times in all.
quit_with_escape() {
  local end
  for attempt in 1 2 3; do
    hold_key Escape 0.5
    end=$(( SECONDS + $1 ))
    while :; do
      wait_game 0
      [ "$STATUS" = running ] || return 0
      [ $SECONDS -lt $end ] || return 0
      screenshot decided
      is_title decided && break
      sleep 0.1
    done
    [ "$attempt" = 3 ] && return 0
    open_round reopened
  done
}

# A copy of the game's data folders that a test may damage.
copy_data() {
  mkdir -p "$WORK/data"
  cp -r "$SOURCE_DIR/gfx" "$SOURCE_DIR/sfx" "$WORK/data/"
  echo "$WORK/data"
}

# The title: the panel colour in the middle and the white call for Enter.
# Like the other screen tests, it fails the test when the screenshot cannot
# be read.
is_title() {
  colour_count "$1" 200x200+220+200 100 100 120
  [ "$N" -ge 38000 ] || return 1
  colour_count "$1" 200x12+220+398 255 255 255
  [ "$N" -ge 120 ]
}

# The field: the middle and the strip just beside the left door are not the
# panel colour, so the doors are open (or nearly).
is_field() {
  colour_count "$1" 200x200+220+140 100 100 120
  [ "$N" -le 20000 ] || return 1
  colour_count "$1" 20x200+110+140 100 100 120
  [ "$N" -le 2000 ]
}

# Fails unless the game is still running; $1 says when.
still_running() {
  wait_game 0; [ "$STATUS" = running ] || fail "the game ended (status $STATUS) $1"
}

# Takes screenshots as $1 until the test $2 holds, for at most $3 seconds.
wait_screen() {
  local end=$(( SECONDS + $3 ))
  while [ $SECONDS -lt $end ]; do
    screenshot "$1"
    "$2" "$1" && return 0
    still_running "waiting for $2"
    sleep 0.2
  done
  fail "no $2 screen after $3 s"
}

# Sets PAD to a FIFO that the pad tests' fake_pad.so makes pass for the
# joystick device of the library's Linux driver, named as that device in the
# allegro.cfg of the test's home. File descriptor 9 holds it open for
# writing: the driver opens the device without blocking, and a FIFO with no
# writer reads as closed.
open_fake_pad() {
  PAD="$WORK/js0"
  mkfifo "$PAD" || fail "cannot make the FIFO $PAD"
  exec 9<>"$PAD"
  cat >"$HOME/allegro.cfg" <<CFG
[joystick]
joystick_device = $PAD
CFG
}

# Takes screenshots as $1 until one differs from screenshot $2 (by more
# than the fuzz $4 percent, 0 by default), for at most $3 seconds.
wait_changed() {
  local end=$(( SECONDS + $3 )) n
  while :; do
    screenshot "$1"
    n=$(differing_pixels "$2" "$1" "${4:-0}") || fail "waiting for the screen to change"
    [ "$n" != 0 ] && return 0
    [ $SECONDS -lt $end ] || fail "the screen still shows $2 after $3 s"
    still_running "waiting for the screen to change from $2"
    sleep 0.1
  done
}

# Takes screenshots as $1 until three in a row are the same, for at most $2
# seconds: nothing moves on the screen any more (the players have landed and
# no block falls).
wait_still() {
  local end=$(( SECONDS + $2 )) same=0 n
  screenshot "$1"
  while [ "$same" -lt 2 ]; do
    [ $SECONDS -lt $end ] || fail "the screen did not come to rest within $2 s"
    still_running "waiting for the screen to come to rest"
    cp "$WORK/$1.png" "$WORK/$1.before.png"
    screenshot "$1"
    n=$(differing_pixels "$1.before" "$1") || fail "waiting for the screen to come to rest"
    if [ "$n" = 0 ]; then same=$(( same + 1 )); else same=0; fi
  done
}
