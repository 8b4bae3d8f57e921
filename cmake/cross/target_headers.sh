#!/usr/bin/env bash
# Unpacks the target's Allegro headers for a cross build into DIR/root
# (DIR/root/usr/include): Debian's liballegro4-dev for ARCH cannot be
# installed beside the host's, as it is not multi-arch, so its package is
# fetched with apt-get download and unpacked with dpkg-deb -x. Its version is
# the one of the target's installed liballegro4.4:ARCH, whose library the
# build links and runs. Done once: a second run with the same version does
# nothing, and an unpacking that fails leaves no DIR/root behind.
# Usage: target_headers.sh ARCH DIR
set -euo pipefail

die() { echo "target_headers: $*" >&2; exit 1; }

[ $# -eq 2 ] || die "usage: target_headers.sh ARCH DIR"
arch=$1 dir=$2
version=$(dpkg-query -W -f '${Version}' "liballegro4.4:$arch" 2> /dev/null) ||
    die "liballegro4.4:$arch is not installed; bash scripts/install-deps.sh --test installs it"
package="liballegro4-dev:$arch=$version"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
[ "$(cat "$dir/root/.package" 2> /dev/null)" = "$package" ] && exit 0

work=$(mktemp -d "$dir/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get -q -o Acquire::Retries=3 download "$package") > "$work/download.log" 2>&1 ||
    { cat "$work/download.log" >&2; die "apt-get download $package failed"; }
deb=$(find "$work" -maxdepth 1 -name 'liballegro4-dev_*.deb')
[ -n "$deb" ] || die "apt-get download $package made no package"
dpkg-deb -x "$deb" "$work/root" || die "dpkg-deb -x $deb failed"
[ -f "$work/root/usr/include/allegro.h" ] || die "$deb holds no usr/include/allegro.h"
echo "$package" > "$work/root/.package"
rm -rf "$dir/root"
mv "$work/root" "$dir/root"
