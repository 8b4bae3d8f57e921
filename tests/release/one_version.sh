#!/usr/bin/env bash
# The one version, read back from every file of a release: the project
# version of CMakeLists.txt is the files' names, the title's text in each
# program, the manual page, the AppStream metainfo's release (dated the
# commit's day, UTC), the Windows program's version resource and read-me;
# with the Debian revision of the tarball's debian/changelog
# (VERSION-REVISION) it is the Debian source package's (the .dsc's Version,
# the first entry of the Debian tarball's debian/changelog; its upstream
# tarball is the release's tarball, byte for byte) and each package's (the
# names of the .deb files and the .buildinfo, their Version, the
# installed changelog.Debian.gz). Checks the files that RELEASE_DIR holds;
# the tarball, the source package and the zip must be there.
# Usage: one_version.sh RELEASE_DIR VERSION COMMIT_TIME
set -euo pipefail
RELEASE=$1 VERSION=$2 COMMIT_TIME=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-version.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
DAY=$(date -u -d "@$COMMIT_TIME" +%Y-%m-%d)

# The title screen's text is the literal "V VERSION" in the program.
title_in() { grep -aq "V $VERSION"$'\0' "$1" || fail "$2 has no title text \"V $VERSION\""; }

tarball=$RELEASE/snowrace-$VERSION.tar.gz
[ -f "$tarball" ] || fail "no snowrace-$VERSION.tar.gz in $RELEASE: $(ls "$RELEASE")"
tar -xzf "$tarball" -C "$WORK" "snowrace-$VERSION/CMakeLists.txt" || fail "$tarball has no snowrace-$VERSION/CMakeLists.txt"
grep -q "^project(snowrace VERSION $VERSION " "$WORK/snowrace-$VERSION/CMakeLists.txt" \
  || fail "the tarball's CMakeLists.txt is not version $VERSION: $(grep '^project' "$WORK/snowrace-$VERSION/CMakeLists.txt")"
# The Debian source package's version: VERSION and a Debian revision.
tar -xzf "$tarball" -C "$WORK" "snowrace-$VERSION/debian/changelog" || fail "$tarball has no snowrace-$VERSION/debian/changelog"
first=$(head -n 1 "$WORK/snowrace-$VERSION/debian/changelog")
[[ "$first" =~ ^snowrace\ \(($VERSION-[0-9]+)\)\  ]] || fail "the tarball's debian/changelog is not of version $VERSION: $first"
DEB_VERSION=${BASH_REMATCH[1]}

# The Debian source package: the same upstream tarball, the Debian
# tarball's changelog and the .dsc.
cmp -s "$tarball" "$RELEASE/snowrace_$VERSION.orig.tar.gz" \
  || fail "snowrace_$VERSION.orig.tar.gz is not snowrace-$VERSION.tar.gz byte for byte: $(ls "$RELEASE")"
dsc=$RELEASE/snowrace_$DEB_VERSION.dsc
[ -f "$dsc" ] || fail "no snowrace_$DEB_VERSION.dsc in $RELEASE: $(ls "$RELEASE")"
[ "$(sed -n 's/^Version: //p' "$dsc")" = "$DEB_VERSION" ] || fail "$dsc: $(grep '^Version' "$dsc")"
mkdir "$WORK/debian-tarball"
tar -xJf "$RELEASE/snowrace_$DEB_VERSION.debian.tar.xz" -C "$WORK/debian-tarball" debian/changelog \
  || fail "snowrace_$DEB_VERSION.debian.tar.xz has no debian/changelog"
first=$(head -n 1 "$WORK/debian-tarball/debian/changelog")
[[ "$first" == "snowrace ($DEB_VERSION) "* ]] || fail "snowrace_$DEB_VERSION.debian.tar.xz: debian/changelog's $first"

debs=0
for deb in "$RELEASE"/snowrace_*.deb; do
  [ -f "$deb" ] || continue
  debs=$((debs + 1))
  name=$(basename "$deb")
  arch=$(dpkg-deb -f "$deb" Architecture)
  [ "$name" = "snowrace_${DEB_VERSION}_$arch.deb" ] || fail "$name: expected snowrace_${DEB_VERSION}_$arch.deb"
  for file in "$deb" "$RELEASE/snowrace-dbgsym_${DEB_VERSION}_$arch.deb"; do
    [ -f "$file" ] || fail "no $(basename "$file") in $RELEASE"
    [ "$(dpkg-deb -f "$file" Version)" = "$DEB_VERSION" ] || fail "$(basename "$file"): Version $(dpkg-deb -f "$file" Version)"
  done
  buildinfo=$RELEASE/snowrace_${DEB_VERSION}_$arch.buildinfo
  [ -f "$buildinfo" ] || fail "no $(basename "$buildinfo") in $RELEASE"
  [ "$(sed -n 's/^Version: //p' "$buildinfo")" = "$DEB_VERSION" ] || fail "$buildinfo: $(grep '^Version' "$buildinfo")"
  [ "$(sed -n 's/^Architecture: //p' "$buildinfo")" = "$arch" ] || fail "$buildinfo: $(grep '^Architecture' "$buildinfo")"
  root=$WORK/$arch
  dpkg-deb -x "$deb" "$root"
  title_in "$root/usr/games/snowrace" "$name's usr/games/snowrace"
  th=$(zcat "$root/usr/share/man/man6/snowrace.6.gz" | grep '^\.TH')
  [ "$th" = ".TH SNOWRACE 6 \"$DAY\" \"snowrace $VERSION\" \"Games\"" ] || fail "$name: manual page's $th"
  first=$(zcat "$root/usr/share/doc/snowrace/changelog.Debian.gz" | head -n 1) || fail "$name: no changelog.Debian.gz"
  [[ "$first" == "snowrace ($DEB_VERSION) "* ]] || fail "$name: changelog.Debian.gz's $first"
  release=$(grep -h '<release ' "$root"/usr/share/metainfo/*.metainfo.xml)
  [[ "$release" =~ \<release\ version=\"$VERSION\"\ date=\"$DAY\"/\> ]] || fail "$name: metainfo's $release"
done

zip=$RELEASE/snowrace-$VERSION-win64.zip
[ -f "$zip" ] || fail "no snowrace-$VERSION-win64.zip in $RELEASE"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$WORK/zip"
exe=$WORK/zip/snowrace-$VERSION-win64/snowrace.exe
[ -f "$exe" ] || fail "$zip has no snowrace-$VERSION-win64/snowrace.exe"
title_in "$exe" "the zip's snowrace.exe"
head -n 1 "$WORK/zip/snowrace-$VERSION-win64/README.txt" | grep -q "^Snow Race $VERSION for Windows" \
  || fail "the zip's README.txt: $(head -n 1 "$WORK/zip/snowrace-$VERSION-win64/README.txt")"
# The version resource: its fixed part's two numeric versions and its
# FileVersion and ProductVersion texts.
python3 - "$exe" "$VERSION" <<'PY' || fail "the Windows program's version resource"
import struct, sys
data = open(sys.argv[1], "rb").read()
version = sys.argv[2]
numbers = [int(n) for n in version.split(".")] + [0] * (4 - len(version.split(".")))
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no VS_FIXEDFILEINFO")
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)
for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
    got = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    if got != numbers:
        sys.exit(f"{what} version {got}, expected {numbers}")
for key in ("FileVersion", "ProductVersion"):
    name = key.encode("utf-16-le") + b"\0\0"
    at = data.find(name)
    if at < 0:
        sys.exit(f"no {key}")
    at += len(name)
    at += (-at) % 4  # values are aligned to 32 bits
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    value = data[at:end].decode("utf-16-le")
    if value != version:
        sys.exit(f"{key} {value!r}, expected {version!r}")
PY
[ -f "$RELEASE/snowrace-$VERSION-win64-setup.exe" ] || fail "no snowrace-$VERSION-win64-setup.exe in $RELEASE"
echo "PASS: version $VERSION, dated $DAY, in the tarball, the source package $DEB_VERSION, the zip, $debs package(s)"
