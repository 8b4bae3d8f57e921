#!/usr/bin/env bash
# Builds the Debian source package of the last commit and the binary
# packages from it in a clean Debian 12 chroot, then checks them: lintian
# on the source and on every .changes, autopkgtest on the machine's own
# architecture.
#
#   scripts/debian.sh [--out DIR] [--host ARCH]... [--source-only]
#
# --out DIR       where the packages go (default build/debian, beside the tree's
#                 build); the folder is emptied first
# --host ARCH     also cross-build for ARCH (arm64, armhf), with the cross and
#                 nocheck profiles; may be given more than once
# --source-only   make and check the source package only (no chroot)
#
# The source package: the upstream tarball is made from the commit as the
# release's is (git archive), named snowrace_VERSION.orig.tar.gz, and
# dpkg-source -b makes the .dsc and the Debian tarball from it.
# The chroot: a tarball made by mmdebstrap (--variant=buildd bookworm) with
# the machine's own apt sources, cached in ${XDG_CACHE_HOME:-~/.cache}/snowrace
# and made again when it is missing or older than the machine's apt lists
# (apt-get update). sbuild builds in it with --chroot-mode=unshare, which
# needs subordinate ids for the user (as root, 200000-265535 are added when
# root has none). The packages this script needs are installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
TREE=$PWD

die() { echo "debian.sh: $*" >&2; exit 1; }

out=$TREE/build/debian
hosts=()
source_only=
while [ $# -gt 0 ]; do
  case $1 in
    --out) [ $# -ge 2 ] || die "--out needs a folder"; out=$2; shift 2 ;;
    --host) [ $# -ge 2 ] || die "--host needs an architecture"; hosts+=("$2"); shift 2 ;;
    --source-only) source_only=1; shift ;;
    *) die "unknown argument $1 (see the comment at the top of scripts/debian.sh)" ;;
  esac
done
for arch in "${hosts[@]}"; do
  case $arch in arm64 | armhf) ;; *) die "--host $arch: only arm64 and armhf are built" ;; esac
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
needed=(git dpkg-dev lintian)
[ -n "$source_only" ] || needed+=(sbuild mmdebstrap autopkgtest uidmap)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
    || die "could not install ${missing[*]}"
fi

[ -d .git ] || [ -f .git ] || die "$TREE is not a git checkout: the upstream tarball is made from its last commit"
git diff --quiet HEAD -- debian || echo "debian.sh: debian/ has uncommitted changes; the package is made of the last commit" >&2
version=$(dpkg-parsechangelog -l debian/changelog -S Version) || die "debian/changelog cannot be read"
upstream=${version%-*}
distribution=$(dpkg-parsechangelog -l debian/changelog -S Distribution)
grep -q "^project(snowrace VERSION $upstream " CMakeLists.txt \
  || die "debian/changelog's version $version is not of the project's version: $(grep '^project' CMakeLists.txt)"

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The upstream tarball as the release makes it: the user's git configuration
# cannot change what git archive writes.
GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -c tar.umask=022 -c core.autocrlf=false \
  archive --format=tar --prefix="snowrace-$upstream/" HEAD >"$out/source.tar" || die "git archive failed"
gzip -9 -n <"$out/source.tar" >"$out/snowrace_$upstream.orig.tar.gz.tmp" || die "gzip failed"
mv "$out/snowrace_$upstream.orig.tar.gz.tmp" "$out/snowrace_$upstream.orig.tar.gz"
rm "$out/source.tar"
tar -xzf "$out/snowrace_$upstream.orig.tar.gz" -C "$out"
(cd "$out/snowrace-$upstream" && dpkg-source -b .) || die "dpkg-source -b failed"
rm -rf "${out:?}/snowrace-$upstream"
dsc=$out/snowrace_$version.dsc

# lintian's tags, each on a line; its exit status says whether it ran.
lint() {
  local said
  said=$(lintian --pedantic -I -E --show-overrides --fail-on error "$@" 2>&1) || { echo "$said"; return 1; }
  grep -v '^running with root privileges' <<<"$said" || true
}
echo "== lintian on the source package"
lint "$dsc" || die "lintian on $dsc found errors"
[ -z "$source_only" ] || { echo "debian.sh: the source package is in $out"; exit 0; }

# Subordinate ids for sbuild's and autopkgtest's user namespaces.
user=$(id -un)
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
  [ "$(id -u)" -eq 0 ] || die "$user has no subordinate ids in /etc/subuid and /etc/subgid (see usermod --add-subuids)"
  echo "debian.sh: giving root the subordinate ids 200000-265535" >&2
  usermod --add-subuids 200000-265535 --add-subgids 200000-265535 root
fi

# The machine's own apt sources, for the chroot.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || die "the machine has no apt sources in /etc/apt/sources.list*"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/snowrace
mkdir -p "$cache"
chroot=$cache/bookworm-$(dpkg --print-architecture).tar
newest_list=$(find /var/lib/apt/lists -maxdepth 1 -name '*Release' -printf '%T@\n' | sort -n | tail -n 1)
if [ ! -f "$chroot" ] || [ -z "$newest_list" ] \
  || [ "$(stat -c %Y "$chroot")" -lt "${newest_list%.*}" ]; then
  echo "== making the chroot $chroot"
  rm -f "$chroot.tmp"
  mmdebstrap --variant=buildd --format=tar bookworm "$chroot.tmp" "${sources[@]}" \
    || { rm -f "$chroot.tmp"; die "mmdebstrap failed"; }
  mv "$chroot.tmp" "$chroot"
fi

build() {   # $1: the host architecture; the rest: sbuild's options
  local arch=$1
  shift
  echo "== sbuild for $arch"
  (cd "$out" && sbuild --chroot-mode=unshare --chroot="$chroot" --no-run-lintian --no-run-piuparts \
    --no-run-autopkgtest --no-apt-upgrade --no-apt-distupgrade --dist="$distribution" --build-dir="$out" "$@" "$dsc") \
    || die "sbuild for $arch failed (its log is in $out)"
  echo "== lintian on the $arch packages"
  lint "$out/snowrace_${version}_$arch.changes" || die "lintian on the $arch packages found errors"
}
native=$(dpkg --print-architecture)
build "$native" --arch="$native"
for arch in "${hosts[@]}"; do
  DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck" build "$arch" --host="$arch" --profiles=cross,nocheck
done

echo "== autopkgtest on $native"
autopkgtest --output-dir="$out/autopkgtest-$native" --setup-commands='apt-get update' \
  "$out/snowrace_${version}_$native.deb" "$dsc" -- unshare -t "$chroot" || die "autopkgtest failed (its log is in $out/autopkgtest-$native)"
echo "debian.sh: the packages are in $out"
