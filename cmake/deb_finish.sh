#!/usr/bin/env bash
# Finishes the Debian package DEB that CPack made, so that its bytes hang on
# nothing of the machine that built it, and assembles it again with
# dpkg-deb:
# - the Installed-Size that dpkg-gencontrol would work out for its files.
#   CPack sums the lengths of the files and of the folders themselves,
#   which depend on the file system the package is staged on (4096 bytes a
#   folder on ext4, a few dozen on tmpfs); dpkg-gencontrol counts each
#   regular file and symbolic link as its size in KiB rounded up and every
#   other entry, the top folder and each folder in it, as 1 KiB;
# - the modes Debian's policy gives: 755 for folders, which CPack makes
#   with the umask of the build, and 755 or 644 for files (the install
#   rules give every file its mode already).
# The package is unpacked with
# dpkg-deb -R and built again with dpkg-deb --build (gzip, owner root,
# member and file times from SOURCE_DATE_EPOCH when it is set), into a temp
# name renamed over DEB, so that a failure leaves DEB as CPack made it.
# Usage: deb_finish.sh DEB
set -euo pipefail

die() { echo "deb_finish: $*" >&2; exit 1; }

[ $# -eq 1 ] || die "usage: deb_finish.sh DEB"
deb=$1
[ -f "$deb" ] || die "$deb: no such package"
work=$(mktemp -d "$(dirname "$deb")/finish.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The unpacked tree's modes are the package's, whatever this umask is.
umask 022
dpkg-deb -R "$deb" "$work/tree" || die "dpkg-deb -R $deb failed"
(cd "$work/tree" && find . -path ./DEBIAN -prune -o -type d -exec chmod 755 {} + &&
    find . -path ./DEBIAN -prune -o -type f -perm /111 -exec chmod 755 {} + &&
    find . -path ./DEBIAN -prune -o -type f ! -perm /111 -exec chmod 644 {} +) ||
    die "setting the modes of $deb's files failed"

size=$(cd "$work/tree" && find . -path ./DEBIAN -prune -o -printf '%y %s\n' |
    awk '$1 == "f" || $1 == "l" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib + 0 }')
control=$work/tree/DEBIAN/control
grep -q '^Installed-Size: [0-9]*$' "$control" || die "$deb: its control file has no Installed-Size"
sed -i "s/^Installed-Size: [0-9]*\$/Installed-Size: $size/" "$control"

dpkg-deb --root-owner-group -Zgzip --build "$work/tree" "$work/package.deb" > "$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; die "dpkg-deb --build failed"; }
mv "$work/package.deb" "$deb"
