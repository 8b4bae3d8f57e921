#!/usr/bin/env bash
# Builds the Debian package for ARCH into OUT_DIR and checks its name and
# control fields: snowrace_VERSION_ARCH.deb, the architecture ARCH, section
# games, a maintainer, a description, the library dependencies
# dpkg-shlibdeps found, an Installed-Size counted as dpkg-gencontrol counts
# it; and that its program is built for ARCH (armhf's for ARMv7 with
# Thumb-2 and VFP registers, what Debian's armhf is). The package's tests
# that follow read OUT_DIR/snowrace.deb, and the time it carries from
# OUT_DIR/SOURCE_DATE_EPOCH (the last commit's, as scripts/deb.sh takes it).
#   cpack BUILD_DIR   the package of this build (the machine's architecture),
#                     made by cpack
#   deb BUILD_DIR     scripts/deb.sh ARCH builds it in BUILD_DIR
# Usage: build_package.sh ARCH OUT_DIR VERSION SOURCE_DIR cpack|deb BUILD_DIR
set -euo pipefail
ARCH=$1 OUT=$2 VERSION=$3 SOURCE_DIR=$4 MODE=$5 BUILD=$6
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$OUT"
mkdir -p "$OUT"
deb=$OUT/snowrace_${VERSION}_$ARCH.deb
epoch=$(bash "$SOURCE_DIR/cmake/source_date_epoch.sh" "$SOURCE_DIR") || fail "the package's time"
echo "$epoch" >"$OUT/SOURCE_DATE_EPOCH"
export SOURCE_DATE_EPOCH=$epoch
case $MODE in
  cpack)
    # In C.UTF-8, as scripts/deb.sh runs it, so that a build folder's name
    # beyond ASCII is taken.
    LC_ALL=C.UTF-8 cpack -G DEB -B "$OUT" --config "$BUILD/CPackConfig.cmake" >"$OUT/cpack.log" 2>&1 ||
      { cat "$OUT/cpack.log" >&2; fail "cpack"; } ;;
  deb)
    bash "$SOURCE_DIR/scripts/deb.sh" "$ARCH" "$OUT" "$BUILD" >"$OUT/deb.log" 2>&1 ||
      { cat "$OUT/deb.log" >&2; fail "scripts/deb.sh $ARCH"; } ;;
  *) fail "unknown mode $MODE" ;;
esac
[ -f "$deb" ] || fail "no $deb; made: $(ls "$OUT")"
ln -sf "$(basename "$deb")" "$OUT/snowrace.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = snowrace ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version), expected $VERSION"
[ "$(field Architecture)" = "$ARCH" ] || fail "Architecture: $(field Architecture), expected $ARCH"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description: $(field Description)"
for library in liballegro4.4 libc6 libstdc++6; do
  field Depends | grep -q "\b$library (>= " || fail "Depends lacks $library: $(field Depends)"
done

# dpkg-gencontrol's count: each file its size in KiB rounded up, each
# folder (the top one too) 1 KiB; dpkg-deb --fsys-tarfile lists them all.
counted=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner |
  awk '$1 ~ /^-/ { kib += int(($3 + 1023) / 1024); next } $1 ~ /^l/ { kib += 1; next } { kib += 1 } END { print kib + 0 }')
[ "$(field Installed-Size)" = "$counted" ] || fail "Installed-Size: $(field Installed-Size), dpkg counts $counted"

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
echo "PASS"
