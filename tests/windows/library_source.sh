#!/usr/bin/env bash
# A damaged or missing library source stops scripts/windows/allegro.sh with a
# message naming the file and what is wrong, a non-zero exit, and nothing
# in its cache that a later run would take as built: one case a line, each
# on copies of the files that windows.build fetched.
#   library_source.sh SOURCE_DIR WINDOWS_BUILD_DIR SCRATCH
set -uo pipefail
SOURCE_DIR=$1 FETCHED=$2/allegro-source SCRATCH=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
dsc=$(cd "$FETCHED" && ls ./*.dsc 2>/dev/null | head -n 1)
dsc=${dsc#./}
orig=allegro4.4_4.4.3.1.orig.tar.gz
[ -n "$dsc" ] && [ -f "$FETCHED/$orig" ] || fail "no fetched source in $FETCHED: windows.build fetches it"

# case | what is done to the copies | what the message says
cases="damaged tarball|flip $orig|$orig is damaged: its SHA-256 does not match the Checksums-Sha256 line of $dsc
cut tarball|cut $orig|$orig is damaged
missing tarball|remove $orig|$orig was not downloaded (missing)
damaged .dsc|flip $dsc|$dsc is damaged: its SHA-256 does not match the signed Sources index
missing .dsc|remove $dsc|$dsc was not downloaded (missing)"

while IFS='|' read -r what damage message; do
  rm -rf "$SCRATCH"
  mkdir -p "$SCRATCH/from" "$SCRATCH/build"
  cp "$FETCHED/$dsc" "$FETCHED/$orig" "$SCRATCH/from/"
  # The index fetched before: apt's update then only checks it is current.
  cp -a "$2/apt" "$SCRATCH/build/apt"
  file="$SCRATCH/from/${damage#* }"
  case "$damage" in
  flip*) python3 -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[len(b) // 2] ^= 1; open(p, "wb").write(b)' "$file" ;;
  cut*) truncate -s 100000 "$file" ;;
  remove*) rm "$file" ;;
  esac
  status=0
  timeout 240 bash "$SOURCE_DIR/scripts/windows/allegro.sh" "$SCRATCH/build" --from "$SCRATCH/from" \
    > "$SCRATCH/out.txt" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "$what: the library's build succeeded"
  [ "$status" -ne 124 ] || fail "$what: the library's build did not end within 240 s"
  grep -qF "$message" "$SCRATCH/out.txt" || fail "$what: the message does not say \"$message\": $(cat "$SCRATCH/out.txt")"
  [ ! -e "$SCRATCH/build/allegro" ] || fail "$what: a library was left in the cache"
  ls -d "$SCRATCH/build/".allegro-build.* > /dev/null 2>&1 && fail "$what: a half-built library was left"
  echo "$what: $(grep -F "$message" "$SCRATCH/out.txt")"
done <<< "$cases"
rm -rf "$SCRATCH"
echo "PASS"
