#!/usr/bin/env bash
# The packages are the same bytes whoever builds them, wherever: the source
# package of DEB's build (its upstream tarball, beside DEB) is unpacked at
# another path, on tmpfs where /dev/shm is writable, in a folder whose name
# holds a space, and its own scripts/debian.sh builds ARCH from that tarball
# (a tree without .git, as the release's tarball gives it) into another
# folder, with another umask, time zone, locale and number of jobs, and for
# the machine's own architecture with the tests inside (DEB was built
# without them: nocheck changes nothing in a package). The .dsc, the Debian
# tarball, the package and its -dbgsym package must equal DEB's byte for
# byte; what differs is shown by diffoscope.
# Usage: reproducible.sh DEB ARCH
set -uo pipefail
DEB=$1 ARCH=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

base=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
WORK=$(mktemp -d "$base/snowrace-reproducible.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
[ -f "$DEB" ] || fail "no package $DEB"
first=$(dirname "$(readlink -f "$DEB")")
orig=$(ls "$first"/snowrace_*.orig.tar.gz 2>/dev/null | head -n 1)
[ -n "$orig" ] || fail "no upstream tarball beside $DEB"

mkdir -p "$WORK/a tree"
tar -xzf "$orig" -C "$WORK/a tree" || fail "the upstream tarball $orig cannot be unpacked"
tree=$(echo "$WORK/a tree"/snowrace-*)
[ ! -e "$tree/.git" ] || fail "the upstream tarball holds a .git"
native=$(dpkg --print-architecture)
(
  umask 077
  export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8
  cd "$WORK"
  bash "$tree/scripts/debian.sh" --tarball "$orig" --arch "$ARCH" --jobs 1 --no-autopkgtest --out "again out"
) >"$WORK/debian.log" 2>&1 || { tail -n 40 "$WORK/debian.log" >&2; fail "scripts/debian.sh --arch $ARCH from the unpacked tarball"; }
[ "$ARCH" != "$native" ] || grep -q 'dh_auto_test' "$WORK/again out/"*_"$ARCH".build ||
  fail "the second $ARCH build ran no dh_auto_test"

version=$(dpkg-deb -f "$DEB" Version)
for name in "snowrace_$version.dsc" "snowrace_$version.debian.tar.xz" "snowrace_${version}_$ARCH.deb" \
  "snowrace-dbgsym_${version}_$ARCH.deb"; do
  again=$WORK/again\ out/$name
  [ -f "$again" ] || fail "the second build made no $name: $(ls "$WORK/again out")"
  if ! cmp "$first/$name" "$again"; then
    command -v diffoscope >/dev/null && diffoscope "$first/$name" "$again" | head -n 80
    fail "$name built again differs from the first"
  fi
done
echo "PASS: the .dsc, the Debian tarball, $(basename "$(readlink -f "$DEB")") and its -dbgsym package"
