#!/usr/bin/env bash
# The Debian source package of the last commit, made as scripts/debian.sh
# makes it: the upstream tarball by git archive, then dpkg-source -b in the
# unpacked tarball (no .git). lintian --pedantic -I -E on the .dsc shows
# exactly the tags of EXPECTED (each explained in README.md), experimental
# ones aside; made again in another folder under another umask, the .dsc
# and the Debian tarball are the same bytes; dpkg-source -x unpacks the .dsc
# to the upstream tree. debian/changelog's upstream version is the
# project's, and its entries are signed by debian/control's Maintainer, the
# one place of that address.
# Usage: source_package.sh SOURCE_DIR WORK EXPECTED
set -uo pipefail
SOURCE_DIR=$1 WORK=$2 EXPECTED=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$WORK"
mkdir -p "$WORK"

control=$SOURCE_DIR/debian/control changelog=$SOURCE_DIR/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version) || fail "debian/changelog cannot be read"
upstream=${version%-*}
[ "$upstream" != "$version" ] || fail "debian/changelog's version $version has no Debian revision (the format is 3.0 (quilt))"
grep -q "^project(snowrace VERSION $upstream " "$SOURCE_DIR/CMakeLists.txt" \
  || fail "debian/changelog's version $version is not of the project's: $(grep '^project' "$SOURCE_DIR/CMakeLists.txt")"
maintainer=$(sed -n 's/^Maintainer: //p' "$control")
[ -n "$maintainer" ] || fail "debian/control has no Maintainer"
signers=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$changelog" | sort -u)
[ "$signers" = "$maintainer" ] || fail "debian/changelog is signed by $signers, debian/control's Maintainer is $maintainer"
! grep -q '^Homepage:' "$control" || fail "debian/control has a Homepage field while the project has no public address"

make_source() {   # $1: the folder; the source package's files are made there
  mkdir -p "$1"
  GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -C "$SOURCE_DIR" -c tar.umask=022 -c core.autocrlf=false \
    archive --format=tar --prefix="snowrace-$upstream/" HEAD | gzip -9 -n >"$1/snowrace_$upstream.orig.tar.gz" \
    || fail "git archive of $SOURCE_DIR failed"
  tar -xzf "$1/snowrace_$upstream.orig.tar.gz" -C "$1" || fail "the upstream tarball cannot be unpacked"
  [ ! -e "$1/snowrace-$upstream/.git" ] || fail "the upstream tarball has a .git"
  (cd "$1/snowrace-$upstream" && dpkg-source -b . >"$1/dpkg-source.log" 2>&1) \
    || fail "dpkg-source -b failed: $(cat "$1/dpkg-source.log")"
}
make_source "$WORK/first"
(umask 077 && make_source "$WORK/second")
for file in "snowrace_$version.dsc" "snowrace_$version.debian.tar.xz"; do
  cmp -s "$WORK/first/$file" "$WORK/second/$file" || fail "$file differs between two makes of the source package"
done
dsc=$WORK/first/snowrace_$version.dsc

lintian --pedantic -I -E --fail-on error "$dsc" >"$WORK/lintian.log" 2>&1 \
  || fail "lintian on the .dsc: $(cat "$WORK/lintian.log")"
# Experimental tags (X:) are shown but not held to the list: lintian's
# experimental checks come and go, and one reads the read-me's prose.
tags=$(sed -n 's/^[EWIP]: snowrace source: \([^ ]*\).*/\1/p' "$WORK/lintian.log" | sort -u)
wanted=$(grep -v '^#' "$EXPECTED" | sort -u)
[ "$tags" = "$wanted" ] || fail "lintian's tags on the .dsc are not those of $EXPECTED:
$(diff <(echo "$wanted") <(echo "$tags"))
$(cat "$WORK/lintian.log")"

dpkg-source -x "$dsc" "$WORK/unpacked" >"$WORK/unpack.log" 2>&1 || fail "dpkg-source -x: $(cat "$WORK/unpack.log")"
diff -r -x .pc "$WORK/first/snowrace-$upstream" "$WORK/unpacked" >"$WORK/diff.log" \
  || fail "the unpacked .dsc differs from the upstream tree: $(head -20 "$WORK/diff.log")"
echo "PASS: $(basename "$dsc"), lintian: $(echo $tags)"
