#!/usr/bin/env bash
# The package is the same bytes whoever builds it, wherever: scripts/deb.sh
# ARCH builds it again from a copy of the tree (the files git tracks or
# would, without .git, so that the time comes from the copy's
# cmake/commit_time.txt as a source tarball gives it: the time beside DEB,
# which build_package.sh wrote) at another path, on
# tmpfs where /dev/shm is writable, in a build folder of another name, with
# another umask, time zone, locale and number of jobs; the result must equal
# DEB byte for byte. What differs is shown by diffoscope.
# Usage: reproducible.sh DEB SOURCE_DIR ARCH
set -uo pipefail
DEB=$1 SOURCE_DIR=$2 ARCH=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

base=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
WORK=$(mktemp -d "$base/snowrace-reproducible.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
[ -f "$DEB" ] || fail "no package $DEB"

epoch=$(cat "$(dirname "$DEB")/SOURCE_DATE_EPOCH") || fail "no SOURCE_DATE_EPOCH beside $DEB"
mkdir -p "$WORK/copy-of-tree"
# A tree without .git (an unpacked source tarball) is copied whole but for
# the build folders it holds.
if [ -e "$SOURCE_DIR/.git" ]; then
  (cd "$SOURCE_DIR" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -)
else
  (cd "$SOURCE_DIR" && tar --exclude='./build*' -cf - .)
fi | tar -xf - -C "$WORK/copy-of-tree" || fail "copying the tree"
echo "$epoch" >"$WORK/copy-of-tree/cmake/commit_time.txt"

(
  umask 077
  unset SOURCE_DATE_EPOCH
  export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 CMAKE_BUILD_PARALLEL_LEVEL=1
  bash "$WORK/copy-of-tree/scripts/deb.sh" "$ARCH" "$WORK/out" "$WORK/another-build"
) >"$WORK/deb.log" 2>&1 || { cat "$WORK/deb.log" >&2; fail "scripts/deb.sh $ARCH in the copy"; }

again=$WORK/out/$(basename "$(readlink -f "$DEB")")
[ -f "$again" ] || fail "the copy's build made no $(basename "$again"): $(ls "$WORK/out")"
if ! cmp "$DEB" "$again"; then
  command -v diffoscope >/dev/null && diffoscope "$DEB" "$again" | head -n 80
  fail "the package built again differs from $DEB"
fi
echo "PASS"
