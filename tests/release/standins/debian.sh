#!/usr/bin/env bash
# Test stand-in for scripts/debian.sh, committed in a spoiled clone: it
# takes debian.sh's command line and writes the files that release.sh
# takes, at once and without a chroot, but its source package's .dsc
# names the folder it was made in, so that every run's is another.
set -euo pipefail
out="" arch="" tarball="" source_only=false
while [ $# -gt 0 ]; do
  case $1 in
    --out) out=$2; shift ;;
    --arch) arch=$2; shift ;;
    --tarball) tarball=$2; shift ;;
    --jobs) shift ;;
    --source-only) source_only=true ;;
    --nocheck | --no-autopkgtest) ;;
    *) echo "debian.sh (stand-in): $1?" >&2; exit 2 ;;
  esac
  shift
done
version=$(tar -xzOf "$tarball" --wildcards '*/debian/changelog' | dpkg-parsechangelog -l - -S Version)
mkdir -p "$out"
cp "$tarball" "$out/snowrace_${version%-*}.orig.tar.gz"
echo "debian" > "$out/snowrace_$version.debian.tar.xz"
printf 'Format: 3.0 (quilt)\nSource: snowrace\nVersion: %s\nComment: made in %s\n' "$version" "$out" > "$out/snowrace_$version.dsc"
if ! $source_only; then
  for file in "snowrace_${version}_$arch.deb" "snowrace-dbgsym_${version}_$arch.deb" "snowrace_${version}_$arch.buildinfo"; do
    echo "$file" > "$out/$file"
  done
fi
