#!/usr/bin/env bash
# What stops scripts/deb.sh: each case runs it on a spoiled input and wants
# the status 1 (2 for a wrong command line), one line from deb.sh, the last,
# that names the step that failed, and no partial package (.*.partial) in
# the package's folder. The last case takes a finished build of ARCH
# (BUILD_DIR, which the package tests made) so that deb.sh reaches its last
# step, the copy of the package, onto a full disk. A full disk is a small
# tmpfs, mounted in a mount namespace of the case's own (unshare).
# Usage: deb_failures.sh SOURCE_DIR WORK ARCH BUILD_DIR
set -euo pipefail
SOURCE=$1 WORK=$2 ARCH=$3 BUILD=$4
HERE=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$BUILD/.deb-arch" ] || fail "$BUILD holds no build of deb.sh"
rm -rf "$WORK"
mkdir -p "$WORK"
host=$(dpkg --print-architecture)
namespace=(unshare --mount)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount)

# on_full_disk DIR LEFT COMMAND...: COMMAND with a full tmpfs on DIR; the
# partial files it leaves there are listed in LEFT (the tmpfs goes with
# the namespace).
on_full_disk() {
  "${namespace[@]}" bash -c 'dir=$1 left=$2; shift 2
    mount -t tmpfs -o size=16k tmpfs "$dir" || exit 99
    head -c 1M /dev/zero > "$dir/.taken" 2> /dev/null && exit 99
    status=0; "$@" || status=$?
    find "$dir" -name ".*.partial" > "$left"; exit $status' on_full_disk "$@"
}

# The ways to spoil a run (each in its case's folder $case_dir); each
# prints deb.sh's arguments.
wrong_arch() { echo "i486|$case_dir/out|$case_dir/build"; }
other_arch_folder() {
  mkdir -p "$case_dir/build" && echo armhf > "$case_dir/build/.deb-arch"
  echo "$host|$case_dir/out|$case_dir/build"
}
foreign_folder() { mkdir -p "$case_dir/build" && echo notes > "$case_dir/build/notes.txt"; echo "$host|$case_dir/out|$case_dir/build"; }
out_under_a_file() { echo file > "$case_dir/file"; echo "$host|$case_dir/file/out|$case_dir/build"; }
build_on_full_disk() { mkdir -p "$case_dir/disk"; echo "$host|$case_dir/out|$case_dir/disk/build"; }
copy_onto_full_disk() { mkdir -p "$case_dir/out"; echo "$ARCH|$case_dir/out|$BUILD"; }
missing_library() { echo "arm64|$case_dir/out|$case_dir/build"; }

# name | spoil | PATH before the system's | a full disk on (a folder of the case's) | status | the last line (regex)
CASES=(
  "wrong_arch|wrong_arch|||2|^usage: deb\.sh "
  "other_arch_folder|other_arch_folder|||1|^deb: $host: checking the build folder failed: .* holds the armhf build"
  "foreign_folder|foreign_folder|||1|^deb: $host: checking the build folder failed: .* holds no build of deb\.sh$"
  "out_under_a_file|out_under_a_file|||1|^deb: $host: making the folders .* failed$"
  "missing_library|missing_library|$HERE/offline||1|^deb: arm64: checking the build's packages failed: missing liballegro4\.4:arm64"
  "build_on_full_disk|build_on_full_disk||disk|1|^deb: $host: marking the build folder failed: "
  "copy_onto_full_disk|copy_onto_full_disk||out|1|^deb: $ARCH: copying the package failed: snowrace_.*_$ARCH\.deb cannot be written"
)
for case in "${CASES[@]}"; do
  IFS='|' read -r name spoil path disk status_wanted wanted <<< "$case"
  # The stand-in's missing library is arm64's, on a machine of another.
  [ "$name" != missing_library ] || [ "$host" != arm64 ] || continue
  case_dir=$WORK/$name
  mkdir -p "$case_dir"
  IFS='|' read -r arch out build <<< "$("$spoil")"
  run=(bash "$SOURCE/scripts/deb.sh" "$arch" "$out" "$build")
  [ -z "$disk" ] || run=(on_full_disk "$case_dir/$disk" "$case_dir.left" "${run[@]}")
  status=0
  PATH="${path:+$path:}$PATH" "${run[@]}" > "$case_dir.out" 2> "$case_dir.err" || status=$?
  last=$(tail -n 1 "$case_dir.err")
  [ "$status" -eq "$status_wanted" ] || { cat "$case_dir.err" >&2; fail "$name: status $status, wanted $status_wanted"; }
  [[ "$last" =~ $wanted ]] || { cat "$case_dir.err" >&2; fail "$name: the last line is '$last', wanted /$wanted/"; }
  [ "$(grep -c '^deb: ' "$case_dir.err")" -le 1 ] || { cat "$case_dir.err" >&2; fail "$name: more than one line of deb.sh"; }
  partial=$(find "$case_dir" -name '.*.partial' 2> /dev/null; cat "$case_dir.left" 2> /dev/null || true)
  [ -z "$partial" ] || fail "$name: deb.sh left $partial"
  echo "ok $name: status $status: $last"
done
rm -rf "$WORK"
echo "PASS"
