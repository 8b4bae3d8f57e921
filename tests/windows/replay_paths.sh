#!/usr/bin/env bash
# The Windows replay runner under Wine takes paths as Windows writes them
# and files as Windows editors save them: a folder with letters outside the
# ANSI code page, a drive path, "..\", a trailing separator, an input and a
# log with CR LF line ends; its own log, written with "\n" line ends as on
# Linux, is the Linux runner's log and passes its own --expect; what cannot
# be done gets one message on standard error naming the path as given, and
# leaves nothing behind; Ctrl+C leaves nothing either and ends the run as it
# ends a console program.
#   replay_paths.sh SOURCE_DIR WINDOWS_RUNNER WORK
set -euo pipefail
SOURCE_DIR=$1 RUNNER=$2 WORK=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
export WINEDEBUG=-all
# Wine hands the arguments to the program in the locale's character set:
# UTF-8 carries every letter; the ANSI code page the program would read them
# in (1252 here) has no Ω.
export LC_ALL=C.UTF-8
[ -f "${WINEPREFIX:-}/system.reg" ] || fail "no Wine prefix at '${WINEPREFIX:-}' (WINEPREFIX)"
[ -f "$RUNNER" ] || fail "no Windows runner at $RUNNER"

name=block_knock_down
input=$SOURCE_DIR/tests/replays/$name.input
log=$SOURCE_DIR/tests/replays/$name.log
# shellcheck disable=SC2034 # SEED, W and L are read by the table's rows, through eval
SEED=$(sed -n 's/^# seed: \([0-9][0-9]*\)$/\1/p' "$input" | head -n 1)
rm -rf "$WORK"
AREA=$WORK/area LOGS=$WORK/logs
mkdir -p "$AREA/run" "$AREA/empty" "$LOGS"
cp -r "$SOURCE_DIR/gfx" "$SOURCE_DIR/sfx" "$AREA/run/"
cp "$input" "$AREA/run/case.input"
cp "$input" "$AREA/run/Ωcase.input"
sed 's/$/\r/' "$input" > "$AREA/run/crlf.input"
sed 's/$/\r/' "$log" > "$AREA/run/crlf.log"
echo "a file" > "$AREA/file"
# Wine's drive Z: is the Unix root.
# shellcheck disable=SC1003 # tr's own escape: one backslash
windows_name() { printf 'Z:%s' "$1" | tr / '\\'; }
# shellcheck disable=SC2034
W=$(windows_name "$AREA") L=$(windows_name "$LOGS")

# The runner's own lines of its standard error, the file $1: without CR, and
# without Wine's own lines on that stream ("wine: ...", as from the wineboot
# that the first program of a session starts when it sets the prefix up
# again).
own_lines() { tr -d '\r' < "$1" | { grep -v '^wine: ' || true; }; }

# The area's entries and the run folder's, by name.
# shellcheck disable=SC2012 # the names are the test's own
listing() { { ls -A "$AREA"; ls -A "$AREA/run" | sed 's|^|run/|'; } | sort; }
frames_in() { (cd "$AREA/$1" && ls -A) | tr '\n' ' '; }
frame_names() { for ((k = $1; k <= $2; k++)); do printf 'frame_%06d.bmp ' "$k"; done; }

# tag | folder the runner starts in (under the area) | arguments, as the
# shell reads them | exit status | what must hold besides:
#   new DIR FIRST LAST    DIR (under the area) is the one new entry and holds those frames
#   into DIR FIRST LAST   DIR was an empty folder and now holds those frames, nothing new
#   out TEXT              standard output is TEXT and a line end ("\n", no "\r")
#   log                   standard output is the Linux runner's log, byte for byte
#   error TEXT            one line on standard error, "replay: " and then TEXT
# Rows run in order: expect_own_log reads what log wrote.
cases=$(cat <<'EOF'
frames_any_letters|run|--frames "$W\\Ωframes" $SEED case.input 0 1|0|new Ωframes 0 1
frames_drive_path|run|--frames "$W\\dframes" $SEED case.input 2 2|0|new dframes 2 2
frames_parent|run|--frames '..\pframes' $SEED case.input 0 0|0|new pframes 0 0
frames_trailing_separator|run|--frames 'tframes\' $SEED case.input 0 0|0|new run/tframes 0 0
frames_into_empty_folder|run|--frames "$W\\empty\\" $SEED case.input 1 1|0|into empty 1 1
frames_forward_slashes|run|--frames ../sframes/ $SEED case.input 0 0|0|new sframes 0 0
frames_in_missing_folder|run|--frames "$W\\Ωmissing\\f" $SEED case.input 0 0|2|error \\Ωmissing\\f: cannot be written: No such file or directory
frames_onto_a_file|run|--frames "$W\\file" $SEED case.input 0 0|2|error \\file: already there and not an empty folder
input_any_letters|run|--seed Ωcase.input|0|out $SEED
input_missing|run|--seed Ωnone.input|2|error Ωnone.input: cannot be read: No such file or directory
input_is_a_folder|run|--seed gfx|2|error gfx: cannot be read: Is a directory
seed_of_crlf_input|run|--seed crlf.input|0|out $SEED
expect_crlf_log|run|--expect crlf.log $SEED crlf.input|0|out
log|run|$SEED case.input|0|log
expect_own_log|run|--expect "$L\\log.out" $SEED case.input|0|out
assets_missing|.|$SEED 'run\case.input'|2|error gfx.bmp: the file is missing
EOF
)

while IFS='|' read -r tag folder arguments status check; do
  before=$(listing)
  eval "set -- $arguments"
  got=0
  (cd "$AREA/$folder" && exec timeout 300 wine "$RUNNER" "$@") > "$LOGS/$tag.out" 2> "$LOGS/$tag.err" || got=$?
  [ "$got" -eq "$status" ] || fail "$tag: exit status $got, not $status: $(head -c 600 "$LOGS/$tag.err")"
  new=$(comm -13 <(echo "$before") <(listing) | tr '\n' ' ')
  eval "set -- $check"
  what=$1
  shift
  case $what in
  new)
    [ "$new" = "$1 " ] || fail "$tag: new in the folder: '$new', not '$1'"
    [ "$(frames_in "$1")" = "$(frame_names "$2" "$3")" ] || fail "$tag: $1 holds $(frames_in "$1")"
    rm -rf "${AREA:?}/$1" ;;
  into)
    [ -z "$new" ] || fail "$tag: new in the folder: $new"
    [ "$(frames_in "$1")" = "$(frame_names "$2" "$3")" ] || fail "$tag: $1 holds $(frames_in "$1")"
    rm -rf "${AREA:?}/$1"
    mkdir "$AREA/$1" ;;
  out)
    [ -z "$new" ] || fail "$tag: new in the folder: $new"
    if [ $# -gt 0 ]; then printf '%s\n' "$*"; fi > "$LOGS/$tag.want"
    cmp -s "$LOGS/$tag.out" "$LOGS/$tag.want" \
      || fail "$tag: standard output is not '$*': $(od -c < "$LOGS/$tag.out" | head -n 3)" ;;
  log)
    [ -z "$new" ] || fail "$tag: new in the folder: $new"
    cmp "$LOGS/$tag.out" "$log" || fail "$tag: the log differs from $log (kept in $LOGS)" ;;
  error)
    [ -z "$new" ] || fail "$tag: new in the folder: $new"
    [ ! -s "$LOGS/$tag.out" ] || fail "$tag: standard output holds $(head -c 200 "$LOGS/$tag.out")"
    own_lines "$LOGS/$tag.err" > "$LOGS/$tag.own"
    message=$(cat "$LOGS/$tag.own")
    if [ "$(wc -l < "$LOGS/$tag.own")" -ne 1 ] || [ "${message#replay: }" = "$message" ] \
      || [[ $message != *"$*"* ]]; then
      fail "$tag: not one line with '$*': $message"
    fi ;;
  *) fail "$tag: no check '$what'" ;;
  esac
  echo "$tag: as it should be"
done <<< "$cases"

# Ctrl+C (Wine turns SIGINT into it) while frames are written: the folder is
# removed, and the run ends as Ctrl+C ends a console program, with
# STATUS_CONTROL_C_EXIT (0xC000013A, of which Wine's status keeps 0x3A).
echo "10000000 r ja" > "$AREA/run/long.input"
before=$(listing)
(cd "$AREA/run" && exec timeout 300 wine "$RUNNER" --frames "$W\\cframes" "$SEED" long.input 0 1000) \
  2> "$LOGS/ctrl_c.err" &
runner=$!
for _ in $(seq 1200); do
  compgen -G "$AREA/.cframes.partial-*/frame_000000.bmp" > /dev/null && break
  sleep 0.1
done
compgen -G "$AREA/.cframes.partial-*/frame_000000.bmp" > /dev/null || fail "ctrl_c: no frame written within 120 s"
kill -INT "$runner"
got=0
wait "$runner" || got=$?
[ "$got" -eq $((0xC000013A & 0xFF)) ] || fail "ctrl_c: exit status $got: $(head -c 600 "$LOGS/ctrl_c.err")"
[ "$(own_lines "$LOGS/ctrl_c.err")" = "replay: stopped by SIGINT; $W\cframes is left as it was" ] \
  || fail "ctrl_c: the message is $(cat "$LOGS/ctrl_c.err")"
new=$(comm -3 <(echo "$before") <(listing) | tr '\n' ' ')
[ -z "$new" ] || fail "ctrl_c: the folder changed: $new"
echo "ctrl_c: as it should be"
rm -rf "$WORK"
echo "PASS"
