#!/usr/bin/env bash
# Builds the Debian package with `cpack -G DEB` into OUT_DIR and checks its
# name and control fields: snowrace_VERSION_ARCH.deb, section games, a
# maintainer, a description, the library dependencies dpkg-shlibdeps found.
# The package's tests that follow read OUT_DIR/snowrace.deb.
# Usage: build_package.sh BUILD_DIR OUT_DIR VERSION
set -euo pipefail
BUILD=$1 OUT=$2 VERSION=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$OUT"
mkdir -p "$OUT"
cpack -G DEB -B "$OUT" --config "$BUILD/CPackConfig.cmake" >"$OUT/cpack.log" 2>&1 || { cat "$OUT/cpack.log" >&2; fail "cpack"; }
deb=$OUT/snowrace_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$OUT")"
ln -sf "$(basename "$deb")" "$OUT/snowrace.deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = snowrace ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version), expected $VERSION"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description: $(field Description)"
for library in liballegro4.4 libc6 libstdc++6; do
  field Depends | grep -q "\b$library (>= " || fail "Depends lacks $library: $(field Depends)"
done
echo "PASS"
