#!/usr/bin/env bash
# Builds the Debian packages for ARCH as every .deb is made, by
# scripts/debian.sh from the source package in the clean chroot (without
# the tests inside and without autopkgtest: the test command runs both
# apart), into OUT_DIR/debian, and checks their names and control fields:
# snowrace_VERSION_ARCH.deb with debian/changelog's VERSION, the
# architecture ARCH, section games, the maintainer of debian/control, a
# description, the library dependencies dpkg-shlibdeps found; its program
# built for ARCH (armhf's for ARMv7 with Thumb-2 and VFP registers, what
# Debian's armhf is); and snowrace-dbgsym_VERSION_ARCH.deb holding the debug
# information of that very program (by its build id). The tests that follow
# read OUT_DIR/snowrace.deb and OUT_DIR/snowrace-dbgsym.deb.
# Usage: build_package.sh ARCH OUT_DIR SOURCE_DIR
set -euo pipefail
ARCH=$1 OUT=$2 SOURCE_DIR=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

VERSION=$(dpkg-parsechangelog -l "$SOURCE_DIR/debian/changelog" -S Version) || fail "debian/changelog cannot be read"
rm -rf "$OUT"
mkdir -p "$OUT"
bash "$SOURCE_DIR/scripts/debian.sh" --arch "$ARCH" --nocheck --no-autopkgtest --out "$OUT/debian" >"$OUT/debian.log" 2>&1 ||
  { tail -n 40 "$OUT/debian.log" >&2; fail "scripts/debian.sh --arch $ARCH (its log: $OUT/debian.log)"; }
deb=$OUT/debian/snowrace_${VERSION}_$ARCH.deb dbgsym=$OUT/debian/snowrace-dbgsym_${VERSION}_$ARCH.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$OUT/debian")"
[ -f "$dbgsym" ] || fail "no $(basename "$dbgsym"); made: $(ls "$OUT/debian")"
ln -sf "debian/$(basename "$deb")" "$OUT/snowrace.deb"
ln -sf "debian/$(basename "$dbgsym")" "$OUT/snowrace-dbgsym.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = snowrace ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version), expected $VERSION"
[ "$(field Architecture)" = "$ARCH" ] || fail "Architecture: $(field Architecture), expected $ARCH"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
maintainer=$(sed -n 's/^Maintainer: //p' "$SOURCE_DIR/debian/control")
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer), debian/control's is $maintainer"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description: $(field Description)"
for library in liballegro4.4 libc6 libstdc++6 libx11-6 libxxf86vm1; do
  field Depends | grep -q "\b$library\b" || fail "Depends lacks $library: $(field Depends)"
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-package.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$WORK" ./usr/games/snowrace || fail "the package has no usr/games/snowrace"
program=$WORK/usr/games/snowrace
case $ARCH in
  amd64) machine="Advanced Micro Devices X86-64" ;;
  arm64) machine="AArch64" ;;
  armhf) machine="ARM" ;;
  *) fail "unknown architecture $ARCH" ;;
esac
[ "$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')" = "$machine" ] ||
  fail "the program is not for $ARCH: $(readelf -h "$program" | grep Machine:)"
if [ "$ARCH" = armhf ]; then
  attributes=$(readelf -A "$program")
  for attribute in "Tag_CPU_arch: v7" "Tag_THUMB_ISA_use: Thumb-2" "Tag_FP_arch: VFPv3-D16" "Tag_ABI_VFP_args: VFP registers"; do
    grep -q "^ *$attribute\$" <<<"$attributes" || fail "the armhf program lacks $attribute: $attributes"
  done
fi

[ "$(dpkg-deb -f "$dbgsym" Package)" = snowrace-dbgsym ] || fail "$(basename "$dbgsym"): Package $(dpkg-deb -f "$dbgsym" Package)"
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "snowrace (= $VERSION)" ] ||
  fail "$(basename "$dbgsym"): Depends $(dpkg-deb -f "$dbgsym" Depends)"
id=$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')
[ -n "$id" ] || fail "the program has no build id"
listing=$(dpkg-deb -c "$dbgsym") || fail "dpkg-deb -c $dbgsym"
grep -q " \./usr/lib/debug/\.build-id/${id:0:2}/${id:2}\.debug$" <<<"$listing" ||
  fail "$(basename "$dbgsym") has no debug information for the build id $id: $listing"
echo "PASS: $(basename "$deb"), $(basename "$dbgsym")"
