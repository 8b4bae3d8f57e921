#!/usr/bin/env bash
# The release is the same, byte for byte, whoever builds it and wherever.
#   reproducible.sh first SOURCE_DIR WORK PARTS
#       clones the checkout's last commit into WORK, makes the release's
#       PARTS (release.sh --only) into WORK/first, and checks SHA256SUMS
#       with sha256sum -c; the other release tests read WORK/first
#   reproducible.sh second SOURCE_DIR WORK PARTS
#       makes them again from another clone at another path (on tmpfs where
#       /dev/shm is writable, so another file system and its listing order),
#       with another umask, time zone, locale and job count and another
#       build folder name, and compares every file with WORK/first; where
#       one differs, diffoscope shows how. The clone's path and the build
#       folder's hold spaces and a letter beyond ASCII, which every script
#       and build of the release must take
#   reproducible.sh same SOURCE_DIR A B
#       compares the files of the folders A and B as second does (to see
#       the comparison fail on a spoiled copy)
# The builds take the commit, so uncommitted changes of SOURCE_DIR are not
# in them.
set -euo pipefail
MODE=$1 SOURCE=$2 WORK=$3 PARTS=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
commit=$(git -C "$SOURCE" rev-parse HEAD)
mkdir -p "$WORK"

# clone DIR: the commit, checked out alone at DIR.
clone() {
  git clone -q --no-checkout "$SOURCE" "$1" && git -C "$1" checkout -q --detach "$commit" \
    || fail "cloning $SOURCE into $1"
}

# recorded FILE: what FILE says of the packages rather than of their
# build: a .buildinfo without its Build-Date line and with parallel=N for
# the job count in DEB_BUILD_OPTIONS, SHA256SUMS without the .buildinfo
# files' sums; any other file whole.
recorded() {
  case "$1" in
  *.buildinfo) sed -e '/^Build-Date: /d' -e '/^ DEB_BUILD_OPTIONS=/s/\bparallel=[0-9]*/parallel=N/' "$1" ;;
  */SHA256SUMS) grep -v '\.buildinfo$' "$1" || true ;;
  *) cat "$1" ;;
  esac
}
# same_files A B: the same files in A and B, each the same (byte for byte,
# but for what recorded leaves out); where one differs, diff or diffoscope
# shows how.
same_files() {
  local status=0 file
  for file in $( (ls "$1"; ls "$2") | sort -u); do
    if [ ! -f "$1/$file" ] || [ ! -f "$2/$file" ]; then
      echo "FAIL: $file is in one build only" >&2
      status=1
    elif cmp -s "$1/$file" "$2/$file"; then
      :
    elif [[ "$file" == *.buildinfo || "$file" == SHA256SUMS ]]; then
      if ! cmp -s <(recorded "$1/$file") <(recorded "$2/$file"); then
        echo "FAIL: $file differs between the two builds beyond the date and job count of its build:" >&2
        diff -u --label "$1/$file" --label "$2/$file" <(recorded "$1/$file") <(recorded "$2/$file") | head -n 200 >&2 || true
        status=1
      fi
    else
      echo "FAIL: $file differs between the two builds:" >&2
      diffoscope --text - "$1/$file" "$2/$file" | head -n 200 >&2 || true
      status=1
    fi
  done
  [ $status -eq 0 ] || exit 1
}

case "$MODE" in
first)
  rm -rf "$WORK/first" "$WORK/clone-a"
  clone "$WORK/clone-a"
  (umask 022; export TZ=UTC LC_ALL=C.UTF-8
   bash "$WORK/clone-a/scripts/release.sh" --only "$PARTS" --out "$WORK/first" \
     --build-folder "$WORK/clone-a/build-a" --jobs 2) || fail "release.sh in $WORK/clone-a"
  (cd "$WORK/first" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c of $WORK/first/SHA256SUMS"
  [ "$(wc -l < "$WORK/first/SHA256SUMS")" -eq "$(ls "$WORK/first" | grep -vc '^SHA256SUMS$')" ] \
    || fail "SHA256SUMS does not list every file: $(cat "$WORK/first/SHA256SUMS")"
  rm -rf "$WORK/clone-a"
  echo "PASS: $(ls "$WORK/first" | tr '\n' ' ')"
  ;;
second)
  [ -f "$WORK/first/SHA256SUMS" ] || fail "no first build in $WORK/first"
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    other=$(mktemp -d /dev/shm/snowrace-release.XXXXXX)
  else
    other=$(mktemp -d "$WORK/other-path.XXXXXX")
  fi
  trap 'rm -rf "$other"' EXIT
  tree="$other/the sécond clone"
  clone "$tree"
  (umask 077; export TZ=Pacific/Chatham LC_ALL=POSIX LANG=C.UTF-8
   bash "$tree/scripts/release.sh" --only "$PARTS" --out "$other/second" \
     --build-folder "$other/else whére" --jobs 3) || fail "release.sh in $tree"
  same_files "$WORK/first" "$other/second"
  echo "PASS: $(ls "$other/second" | wc -l) files the same"
  ;;
same)
  same_files "$WORK" "$PARTS"
  echo "PASS: the same"
  ;;
*) fail "usage: reproducible.sh first|second SOURCE_DIR WORK PARTS" ;;
esac
