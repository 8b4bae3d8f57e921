#!/usr/bin/env bash
# What stops scripts/debian.sh: each case runs it on a spoiled input and
# wants the status 1 (2 for a wrong command line), one line from debian.sh,
# the last, that names the step that failed, the earlier --out folder as it
# was (to the inode and the time), no DIR.partial.* left beside it and, where
# the last line names a log, that log kept in DIR.failed/. All but one case
# fail before any chroot is unpacked; that one (a build that fails in
# sbuild) unpacks one and builds no further than the configure.
# A full disk is a small tmpfs, and a machine without apt sources an empty
# /etc/apt, each mounted in a mount namespace of the case's own (unshare).
# Usage: failures.sh SOURCE_DIR WORK
set -euo pipefail
SOURCE=$1 WORK=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$WORK"
mkdir -p "$WORK"
namespace=(unshare --mount)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount)
version=$(dpkg-parsechangelog -l "$SOURCE/debian/changelog" -S Version)
upstream=${version%-*}

# tarball FILE PREFIX [TREE]: the checkout's last commit (or the tree TREE
# made of it) as an upstream tarball whose top folder is PREFIX.
tarball() {
  if [ -n "${3:-}" ]; then
    tar -czf "$1" -C "$(dirname "$3")" --transform "s|^$(basename "$3")|${2%/}|" "$(basename "$3")"
  else
    git -C "$SOURCE" archive --format=tar.gz --prefix="$2" HEAD >"$1"
  fi
}

# The ways to spoil a run, each in its case's folder $dir; each sets the
# command line (args) and may set the script to run (script), the
# environment (environment) and what runs around it (around).
wrong_command_line() { args=(--jobs 0); }
wrong_arch() { args=(--arch i486 --source-only); }
no_tarball() { args=(--tarball "$dir/none.tar.gz" --source-only); }
not_a_tarball() { echo "notes" >"$dir/notes.tar.gz"; args=(--tarball "$dir/notes.tar.gz" --source-only); }
wrong_top_folder() { tarball "$dir/old.tar.gz" "snowrace-0.4/"; args=(--tarball "$dir/old.tar.gz" --source-only); }
no_checkout() {
  mkdir "$dir/tree" && git -C "$SOURCE" archive HEAD | tar -x -C "$dir/tree"
  script=$dir/tree/scripts/debian.sh
  args=(--source-only)
}
out_under_a_file() { echo "file" >"$dir/file"; args=(--source-only); out=$dir/file/out; }
out_on_full_disk() {
  mkdir "$dir/disk"
  tarball "$dir/whole.tar.gz" "snowrace-$upstream/"
  around=(on_full_disk "$dir/disk")
  args=(--tarball "$dir/whole.tar.gz" --source-only)
  out=$dir/disk/out
}
cache_under_a_file() { echo "file" >"$dir/file"; environment=(XDG_CACHE_HOME="$dir/file/cache"); args=(--no-autopkgtest); }
no_apt_sources() { around=(without_apt_sources); args=(--no-autopkgtest); }
# The build's configure fails: a CMakeLists.txt that stops after its
# project line (which debian.sh reads), in an otherwise whole tarball.
build_fails() {
  mkdir "$dir/tree" && git -C "$SOURCE" archive HEAD | tar -x -C "$dir/tree"
  sed -i '/^project(snowrace VERSION/a message(FATAL_ERROR "a spoiled build")' "$dir/tree/CMakeLists.txt"
  tarball "$dir/spoiled.tar.gz" "snowrace-$upstream/" "$dir/tree"
  args=(--tarball "$dir/spoiled.tar.gz" --nocheck --no-autopkgtest)
}

# on_full_disk DIR COMMAND...: COMMAND with a full tmpfs on DIR, which
# holds the earlier out folder; when DIR's names or that folder are not as
# they were, their state is written to DIR.after (the tmpfs goes with the
# namespace).
on_full_disk() {
  "${namespace[@]}" bash -c 'dir=$1; shift
    mount -t tmpfs -o size=64k tmpfs "$dir" || exit 99
    mkdir "$dir/out" && echo earlier >"$dir/out/earlier.txt" || exit 99
    head -c 1M /dev/zero >"$dir/.taken" 2>/dev/null && exit 99
    state() { ls -A "$dir"; cd "$dir/out" && find . -printf "%p %i %s %m %T@\n" | sort; }
    before=$(state)
    status=0; "$@" || status=$?
    after=$(state)
    [ "$before" = "$after" ] || { echo "$after" >"$dir.after"; exit 98; }
    exit $status' on_full_disk "$@"
}
# without_apt_sources COMMAND...: COMMAND where /etc/apt is empty.
without_apt_sources() {
  "${namespace[@]}" bash -c 'mount -t tmpfs -o size=64k tmpfs /etc/apt || exit 99; exec "$@"' without_apt_sources "$@"
}

# name | status | the last line (regex)
CASES=(
  "wrong_command_line|2|^usage: debian\.sh "
  "wrong_arch|1|^debian\.sh: --arch i486: the packages are built for amd64, arm64 and armhf$"
  "no_tarball|1|^debian\.sh: --tarball .*/none\.tar\.gz: no such file$"
  "not_a_tarball|1|^debian\.sh: --tarball .*/notes\.tar\.gz is not a source tarball of the game"
  "wrong_top_folder|1|^debian\.sh: --tarball .*/old\.tar\.gz holds snowrace-0\.4/, its debian/changelog is of version $version$"
  "no_checkout|1|^debian\.sh: .*/tree is not a git checkout: give the upstream tarball with --tarball$"
  "out_under_a_file|1|^debian\.sh: the folder .*/file cannot be made$"
  "out_on_full_disk|1|^debian\.sh: copying .* failed$"
  "cache_under_a_file|1|^debian\.sh: the chroot's cache .*/file/cache/snowrace cannot be made$"
  "no_apt_sources|1|^debian\.sh: the machine has no apt sources in /etc/apt/sources\.list\*$"
  "build_fails|1|^debian\.sh: sbuild for $(dpkg --print-architecture) failed: .*\(log: .*/out\.failed/sbuild-.*\.log\)$"
)
state() { (cd "$1" && find . -printf '%p %i %s %m %T@\n' | sort); }
for case in "${CASES[@]}"; do
  IFS='|' read -r name status_wanted wanted <<<"$case"
  dir=$WORK/$name
  mkdir -p "$dir"
  script=$SOURCE/scripts/debian.sh args=() environment=() around=() out=$dir/out
  "$name"
  if [ ${#around[@]} -eq 0 ]; then
    mkdir -p "$out" 2>/dev/null && echo earlier >"$out/earlier.txt" || true
  fi
  before=$( [ -d "$out" ] && state "$out" || true)
  status=0
  "${around[@]}" env "${environment[@]}" bash "$script" --out "$out" "${args[@]}" >"$dir.out" 2>"$dir.err" || status=$?
  [ $status -ne 98 ] || fail "$name: debian.sh changed the full disk: $(cat "$dir/disk.after")"
  [ $status -ne 99 ] || fail "$name: the case's namespace could not be set up"
  last=$(tail -n 1 "$dir.err")
  [ "$status" -eq "$status_wanted" ] || { cat "$dir.err" >&2; fail "$name: status $status, wanted $status_wanted"; }
  [[ "$last" =~ $wanted ]] || { cat "$dir.err" >&2; fail "$name: the last line is '$last', wanted /$wanted/"; }
  lines=$(grep -c '^debian\.sh: ' "$dir.err" || true)
  [ "$lines" -le 1 ] || { cat "$dir.err" >&2; fail "$name: $lines lines of debian.sh"; }
  [ "$status" -eq 2 ] || [ "$lines" -eq 1 ] || { cat "$dir.err" >&2; fail "$name: no line of debian.sh"; }
  after=$( [ -d "$out" ] && state "$out" || true)
  [ "$after" = "$before" ] || fail "$name: debian.sh changed the earlier $out: $after"
  partial=$(find "$(dirname "$out")" -maxdepth 1 -name "$(basename "$out").partial.*" 2>/dev/null || true)
  [ -z "$partial" ] || fail "$name: debian.sh left $partial"
  if [[ "$last" =~ \(log:\ (.*)\)$ ]]; then
    [ -s "${BASH_REMATCH[1]}" ] || fail "$name: the log ${BASH_REMATCH[1]} that the last line names is not there"
  fi
  echo "ok $name: status $status: $last"
done
rm -rf "$WORK"
echo "PASS"
