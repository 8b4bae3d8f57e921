# Shared by the tests of the Windows build under Wine: the real-window
# helpers of tests/e2e/lib.sh (scratch folder, screenshots, colour counts,
# bounded waits), an X server of the test's own for Wine, and the Wine prefix
# that make_prefix.sh made in the build folder.
# The caller sets SOURCE_DIR (the checkout) and PREFIX (the Wine prefix);
# SNOWRACE is the Linux program where a test compares with it.
SNOWRACE=${SNOWRACE:-}
. "$SOURCE_DIR/tests/e2e/lib.sh"

export WINEPREFIX=$PREFIX
# Wine's own chatter off; no .NET or HTML engine to offer, no desktop
# entries written for the installer's shortcuts.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -f "$WINEPREFIX/system.reg" ] || fail "no Wine prefix at $WINEPREFIX: the windows.prefix test makes it"

# Everything Wine started for the prefix ends with the test, so that the
# next test's programs meet a wineserver on their own display.
wine_cleanup() {
  [ -n "$GAME_PID" ] && kill_tree "$GAME_PID"
  GAME_PID=
  timeout 30 wineserver -k 2>/dev/null
  timeout 30 wineserver -w 2>/dev/null
  cleanup
}
trap wine_cleanup EXIT
timeout 30 wineserver -k 2>/dev/null
timeout 30 wineserver -w 2>/dev/null

# The processes of this test's prefix on this test's display whose command
# line matches the extended regular expression $1, one pid a line. Wine
# shows a Windows program's path as its command line, the same in every
# prefix: only the process's own WINEPREFIX and DISPLAY tell this test's
# program from another prefix's copy (a second checkout's tests, a player's).
wine_processes() {
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" \
      | PREFIX_LINE="WINEPREFIX=$WINEPREFIX" DISPLAY_LINE="DISPLAY=$DISPLAY" awk '
          $0 == ENVIRON["PREFIX_LINE"] { prefix = 1 }
          $0 == ENVIRON["DISPLAY_LINE"] { display = 1 }
          END { exit !(prefix && display) }' \
      && echo "$pid"
  done
}

# Every thread's stack of the running Windows program $1 (its file name,
# as snowrace.exe), from Wine's debugger, attached for as long as that
# takes. Frames in the program are named from the unstripped build of it,
# $2, where one is given: the zip holds the program stripped.
wine_stacks() {
  local pid tids
  pid=$(timeout 30 winedbg --command "info process" 2>/dev/null | awk -v exe="'$1'" '$NF == exe { print $1 }')
  [ -n "$pid" ] || { echo "no process $1 to take the stacks of"; return 0; }
  tids=$(timeout 30 winedbg --command "info thread" 2>/dev/null \
    | awk -v pid="$pid" '/^[0-9a-f]+ / { in_pid = ($1 == pid); next } in_pid { print $1 }')
  { echo "attach 0x$pid"; for tid in $tids; do echo "bt 0x$tid"; done; echo detach; echo quit; } > "$WORK/stacks.cmd"
  timeout 60 winedbg --file "$WORK/stacks.cmd" 2>&1 | if [ -n "${2:-}" ] && [ -f "$2" ]; then
    # "in snowrace (+0x3a32e)": the offset from the image base, named by
    # the nearest symbol below it.
    awk -v mod="${1%.exe}" -v base="$(x86_64-w64-mingw32-objdump -p "$2" | awk '$1 == "ImageBase" { print $2 }')" '
      function hex(s,   v, i) {
        sub(/^0x/, "", s); v = 0
        for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", tolower(substr(s, i, 1))) - 1
        return v
      }
      FNR == NR { addr[n] = hex($1); name[n++] = $3; next }
      $0 ~ "in " mod " [(][+]0x[0-9a-f]+[)]" {
        off = $0; sub(/.*\(\+/, "", off); sub(/\).*/, "", off)
        a = hex(base) + hex(off); lo = 0; hi = n - 1; best = -1
        while (lo <= hi) { mid = int((lo + hi) / 2); if (addr[mid] <= a) { best = mid; lo = mid + 1 } else hi = mid - 1 }
        if (best >= 0) sub(/\(\+0x[0-9a-f]+\)/, "(" name[best] sprintf("+0x%x", a - addr[best]) ")")
      }
      { print }' <(x86_64-w64-mingw32-nm -n --defined-only "$2" | awk '$2 ~ /^[Tt]$/') -
  else
    cat
  fi
}

# An X server for Wine, of size $1 (WxHxDEPTH), on a display it picks itself.
# -noreset: a server without it resets whenever its last client leaves, and
# turns away a program that connects meanwhile (Wine's programs connect and
# leave several times at start).
start_wine_x() {
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  wait_server Xvfb
}

# Unpacks the zip $1 into the folder $2 (made if missing) and sets PROGRAM
# to the snowrace.exe it holds; fails saying which step did not work.
unpack_zip() {
  mkdir -p "$2"
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$1" "$2" \
    || fail "$1 cannot be unpacked"
  PROGRAM=$(find "$2" -name snowrace.exe)
  [ -n "$PROGRAM" ] || fail "$1 holds no snowrace.exe"
}

# Starts the Windows program $2 (a path Wine takes), with the arguments
# after it, from folder $1 in the background; its output and Wine's go to
# $WORK/game.log. The log is emptied before the start: the background shell
# opens it when it gets to run, and a test that reads it before then would
# read the last program's.
start_wine_game() {
  local folder=$1
  shift
  : >"$WORK/game.log"
  (cd "$folder" && exec timeout -s KILL "${GAME_TIMEOUT:-90}" "${GAME_WRAPPER[@]}" wine "$@") >>"$WORK/game.log" 2>&1 &
  GAME_PID=$!
}

# The program seeds its level with the time at its start. This makes
# start_wine_game's program (and the wineserver and driver hosts that the
# prefix's first Wine process starts) read the wall clock held at second 1,
# as the Linux tests' faketime does, so that it plays the level of seed 1:
# libfaketime, preloaded after what LD_PRELOAD holds, reaches Wine's clock.
# The monotonic clock, on which Wine's waits and the game's timer run,
# stays real, and so do the times of files (NO_FAKE_STAT): the wineboot that
# the first Wine process starts sets the prefix up again whenever wine.inf's
# time differs from the one in the prefix's .update-timestamp, and with
# wine.inf dated 1970 it did so at every such start and, having written that
# date, at the next start on the real clock once more, its "wine: ..." lines
# on that program's standard error.
clock_at_second_1() {
  local lib
  lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so\.1$' | head -n 1)
  [ -n "$lib" ] || fail "libfaketime is not installed"
  GAME_WRAPPER=(env TZ=UTC LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD }$lib"
                FAKETIME='1970-01-01 00:00:01' FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1)
}

# Waits at most $1 seconds until screenshot $2 is equal, pixel for pixel,
# to the picture $3; fails saying how many pixels still differ.
wait_same_picture() {
  local differ=unknown
  for _ in $(seq $(( $1 * 4 ))); do
    screenshot "$2"
    differ=$(compare -metric AE "$WORK/$2.png" "$3" null: 2>&1 || true)
    [ "${differ%% *}" = 0 ] && return 0
    sleep 0.25
  done
  KEEP_WORK=1
  fail "after $1 s, $differ pixels of $2 differ from $3 (both kept in $WORK)"
}

# Waits at most $1 seconds until, in a fresh screenshot $2, the share of the
# rectangle $3 with the colour ($4, $5, $6) is at least ($7 = most: at
# most) $8 percent; $9 says what a person would see there.
wait_share() {
  local w h total n=0
  w=${3%%x*}; h=${3#*x}; h=${h%%+*}
  total=$(( w * h ))
  for _ in $(seq $(( $1 * 4 ))); do
    screenshot "$2"
    n=$(count_colour "$2" "$3" "$4" "$5" "$6")
    if [ "$7" = most ]; then
      [ $(( n * 100 )) -le $(( total * $8 )) ] && return 0
    else
      [ $(( n * 100 )) -ge $(( total * $8 )) ] && return 0
    fi
    sleep 0.25
  done
  fail "$9: after $1 s, $n of $total pixels in $3 of $2 are ($4,$5,$6)"
}
wait_colour() { wait_share "$1" "$2" "$3" "$4" "$5" "$6" least "$7" "$8"; }
wait_not_colour() { wait_share "$1" "$2" "$3" "$4" "$5" "$6" most "$7" "$8"; }

# The title screen as the player sees it (panel colour, the red version,
# the white line asking for Enter), within $1 seconds, as screenshot $2.
wait_title() {
  wait_colour "$1" "$2" 200x12+220+398 255 255 255 5 "the title asks for Enter in white"
  expect_colour "$2" 200x200+20+200 100 100 120 95 "the title shows the panel colour"
  expect_colour "$2" 60x12+16+463 255 0 0 5 "the version text is red"
}

# Ends the game from play with Esc, held until the game has ended (at most
# $1 seconds); a round decided meanwhile returns to the title, which ignores
# Esc: Enter opens a new one, at most three times. Sets STATUS.
quit_from_play() {
  for attempt in 1 2 3; do
    xdotool keydown Escape
    wait_game "$1"
    xdotool keyup Escape
    [ "$STATUS" = running ] || return 0
    [ "$attempt" = 3 ] && return 0
    open_round reopened
  done
}
