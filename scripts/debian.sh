#!/usr/bin/env bash
# Makes the Debian source package and builds the binary packages from it in
# a clean Debian 12 chroot, then checks them: lintian on the source and on
# every .changes, autopkgtest of the machine's architecture's package. Every
# .deb of the project is made here.
#
#   scripts/debian.sh [--out DIR] [--arch ARCH]... [--tarball FILE]
#                     [--source-only] [--jobs N] [--nocheck] [--no-autopkgtest]
#
# --out DIR         where the packages go (default build/debian, beside the
#                   tree's build); it appears whole once everything passed,
#                   replacing what was there. A failed run leaves DIR as it
#                   was and keeps its logs in DIR.failed/
# --arch ARCH       build for ARCH: amd64, arm64 or armhf (default: the
#                   machine's own); may be given more than once. Another
#                   architecture than the machine's is cross-built, with the
#                   cross and nocheck profiles
# --tarball FILE    the upstream tarball (the release's snowrace-VERSION.tar.gz);
#                   without it, it is made from the checkout by git archive:
#                   the last commit with the uncommitted changes of the files
#                   git tracks (git stash create), untracked files left out
# --source-only     make and check the source package only (no chroot)
# --jobs N          build jobs (default: nproc, at most 8); the packages do
#                   not depend on it
# --nocheck         the machine's architecture's build runs no tests
#                   (DEB_BUILD_OPTIONS=nocheck)
# --no-autopkgtest  no autopkgtest run
#
# DIR then holds the source package (snowrace_VERSION.orig.tar.gz,
# snowrace_VERSION-REVISION.debian.tar.xz and .dsc) and, for each ARCH, the
# packages snowrace_VERSION-REVISION_ARCH.deb and snowrace-dbgsym_..._ARCH.deb,
# the .buildinfo and .changes, and sbuild's log (snowrace_..._ARCH.build);
# autopkgtest's output is in autopkgtest-ARCH/.
#
# The source package: dpkg-source -b in the unpacked upstream tarball,
# which holds debian/ too (the source format is 3.0 (quilt): debian/ goes
# into a Debian tarball of its own). The chroot: a tarball made by
# mmdebstrap (--variant=buildd bookworm) with the machine's own apt sources,
# cached in ${XDG_CACHE_HOME:-~/.cache}/snowrace and made again when it is
# missing or older than the machine's apt lists (apt-get update); runs that
# need it at the same time wait for the one that makes it. sbuild builds in
# it with --chroot-mode=unshare, which needs subordinate ids for the user
# (as root, 200000-265535 are added when root has none). The packages this
# script needs are installed when missing.
#
# On failure one line "debian.sh: STEP failed ..." names the step and its
# log, and the exit status is 1 (2 for a wrong command line). A stop by
# SIGTERM, SIGHUP or SIGINT ends the builds and the script by that signal.
set -euo pipefail
TREE=$(cd "$(dirname "$0")/.." && pwd -P)

die() { echo "debian.sh: $*" >&2; exit 1; }
usage() {
  echo "usage: debian.sh [--out DIR] [--arch ARCH]... [--tarball FILE] [--source-only] [--jobs N] [--nocheck]" \
    "[--no-autopkgtest]" >&2
  exit 2
}
absolute() { case "$1" in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }

native=$(dpkg --print-architecture)
out=$TREE/build/debian arches=() tarball="" source_only=false nocheck=false autopkgtest=true
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
while [ $# -gt 0 ]; do
  case $1 in
    --out) [ $# -ge 2 ] && [ -n "$2" ] || usage; out=$(absolute "$2"); shift ;;
    --arch) [ $# -ge 2 ] || usage; arches+=("$2"); shift ;;
    --tarball) [ $# -ge 2 ] && [ -n "$2" ] || usage; tarball=$(absolute "$2"); shift ;;
    --source-only) source_only=true ;;
    --jobs) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift ;;
    --nocheck) nocheck=true ;;
    --no-autopkgtest) autopkgtest=false ;;
    *) usage ;;
  esac
  shift
done
[ ${#arches[@]} -gt 0 ] || arches=("$native")
for arch in "${arches[@]}"; do
  case $arch in
    amd64 | arm64 | armhf) ;;
    *) die "--arch $arch: the packages are built for amd64, arm64 and armhf" ;;
  esac
  [ "$arch" = "$native" ] || [ "$native" = amd64 ] || die "--arch $arch: cross builds are made on amd64, this is $native"
done
[ -z "$tarball" ] || [ -f "$tarball" ] || die "--tarball $tarball: no such file"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
needed=(git dpkg-dev lintian)
$source_only || needed+=(sbuild mmdebstrap uidmap)
$source_only || ! $autopkgtest || needed+=(autopkgtest)
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
    >/dev/null || die "installing ${missing[*]} failed"
fi

# The run's folder, beside DIR, renamed to DIR once everything passed; the
# builds started, for a stop.
mkdir -p "$(dirname "$out")" || die "the folder $(dirname "$out") cannot be made"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
work=$(mktemp -d "$out.partial.XXXXXX") || die "no folder can be made beside $out"
step_pid="" step_log="" finished=false
. "$TREE/scripts/process_tree.sh"
# end_step: asks the step's process group to end (sbuild and autopkgtest
# then stop their build or test and remove their chroot) and waits, 60 s at
# most, until it and every process that was below it have ended (the
# chroot's run in sessions of their own and may outlive sbuild for a
# moment); what is left then is killed, and the chroot that sbuild's log
# names is removed.
end_step() {
  [ -n "$step_pid" ] || return 0
  local below tries=0 chroot
  below=$(process_tree "$step_pid")
  kill -TERM -- "-$step_pid" 2>/dev/null || true
  # any_alive PID...: whether one of them still runs.
  any_alive() {
    local pid
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 0; done
    return 1
  }
  # shellcheck disable=SC2086 # the ids, one word each
  while { kill -0 -- "-$step_pid" 2>/dev/null || any_alive $below; } && [ $tries -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  # shellcheck disable=SC2086
  if kill -0 -- "-$step_pid" 2>/dev/null || any_alive $below; then
    # shellcheck disable=SC2046,SC2086 # the ids, one word each
    kill -KILL $(process_tree "$step_pid") $below -- "-$step_pid" 2>/dev/null || true
    wait "$step_pid" 2>/dev/null || true
    chroot=$(sed -n 's|^Unpacking .* to \(/tmp/tmp\.sbuild\.[A-Za-z0-9_]*\)\.\.\.$|\1|p' "$step_log" 2>/dev/null | tail -n 1)
    if [ -n "$chroot" ] && [ -d "$chroot" ]; then
      if [ "$(id -u)" -eq 0 ]; then rm -rf "$chroot"; else unshare --map-auto --map-root-user rm -rf "$chroot"; fi || true
    fi
  fi
  wait "$step_pid" 2>/dev/null || true
  step_pid=""
}
# clean_up [keep]: a failed run (keep) keeps its logs in DIR.failed; a
# stopped one keeps nothing.
clean_up() {
  end_step
  if ! $finished && [ "${1:-}" = keep ]; then
    rm -rf "$out.failed"
    find "$work" -mindepth 1 -maxdepth 1 ! -name '*.build' ! -name '*.log' ! -name 'autopkgtest-*' -exec rm -rf {} + || true
    if [ -n "$(ls -A "$work")" ]; then mv "$work" "$out.failed"; else rm -rf "$work"; fi
  else
    rm -rf "$work"
  fi
}
trap 'clean_up keep' EXIT
for signal in TERM HUP INT; do
  trap "trap - EXIT; clean_up; trap - $signal; kill -$signal \$\$" "$signal"
done
# step NAME LOG COMMAND...: runs COMMAND in a process group of its own, its
# output in LOG; on failure names NAME, the log's last line and LOG.
step() {
  local name=$1 log=$2 status=0
  shift 2
  setsid -w "$@" </dev/null >"$log" 2>&1 &
  step_pid=$! step_log=$log
  wait "$step_pid" || status=$?
  step_pid=""
  if [ $status -ne 0 ]; then
    local last
    last=$(grep -v '^[[:space:]]*$' "$log" | tail -n 1) || true
    die "$name failed: ${last:-no output} (log: ${log/#$work/$out.failed})"
  fi
}

# The upstream tarball, and the version from its debian/changelog.
if [ -z "$tarball" ]; then
  git -C "$TREE" rev-parse --show-toplevel >/dev/null 2>&1 && [ "$(git -C "$TREE" rev-parse --show-toplevel)" = "$TREE" ] \
    || die "$TREE is not a git checkout: give the upstream tarball with --tarball"
  commit=$(git -C "$TREE" stash create) || die "git stash create failed in $TREE"
  [ -n "$commit" ] || commit=HEAD
  changelog=$(git -C "$TREE" show "$commit:debian/changelog") || die "the checkout has no debian/changelog"
  version=$(dpkg-parsechangelog -l - -S Version <<<"$changelog") || die "debian/changelog cannot be read"
  upstream=${version%-*}
  # The user's git configuration cannot change what git archive writes.
  GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -C "$TREE" -c tar.umask=022 -c core.autocrlf=false \
    archive --format=tar --prefix="snowrace-$upstream/" "$commit" >"$work/source.tar" || die "git archive failed"
  gzip -9 -n <"$work/source.tar" >"$work/snowrace_$upstream.orig.tar.gz" || die "gzip of the upstream tarball failed"
  rm "$work/source.tar"
else
  top=$(tar -tzf "$tarball" 2>/dev/null | head -n 1) || true
  [[ "$top" =~ ^snowrace-[0-9][0-9.]*/$ ]] || die "--tarball $tarball is not a source tarball of the game (no folder snowrace-VERSION/)"
  changelog=$(tar -xzOf "$tarball" "${top}debian/changelog" 2>/dev/null) || die "--tarball $tarball has no ${top}debian/changelog"
  version=$(dpkg-parsechangelog -l - -S Version <<<"$changelog") || die "the tarball's debian/changelog cannot be read"
  upstream=${version%-*}
  [ "$top" = "snowrace-$upstream/" ] || die "--tarball $tarball holds $top, its debian/changelog is of version $version"
  cp "$tarball" "$work/snowrace_$upstream.orig.tar.gz" || die "copying $tarball failed"
fi
[ "$upstream" != "$version" ] || die "debian/changelog's version $version has no Debian revision"
distribution=$(dpkg-parsechangelog -l - -S Distribution <<<"$changelog")

tar -xzf "$work/snowrace_$upstream.orig.tar.gz" -C "$work" || die "the upstream tarball cannot be unpacked"
grep -q "^project(snowrace VERSION $upstream " "$work/snowrace-$upstream/CMakeLists.txt" \
  || die "debian/changelog's version $version is not of the project's version: $(grep '^project' "$work/snowrace-$upstream/CMakeLists.txt")"
step "dpkg-source -b" "$work/dpkg-source.log" sh -c 'cd "$1" && dpkg-source -b .' sh "$work/snowrace-$upstream"
rm -rf "${work:?}/snowrace-$upstream"
dsc=$work/snowrace_$version.dsc

# lint LOG FILE: lintian's tags on FILE, into LOG and shown; fails on an
# error. Lintian is given the file's name in its folder: it cannot find the
# files that a .dsc or .changes lists when the absolute path has a letter
# beyond ASCII.
lint() {
  step "lintian on $(basename "$2")" "$1" sh -c 'cd "$1" && shift && exec "$@"' sh "$(dirname "$2")" \
    lintian --pedantic -I -E --show-overrides --fail-on error "$(basename "$2")"
  grep -v '^running with root privileges' "$1" || true
}
echo "== lintian on the source package"
lint "$work/lintian-source.log" "$dsc"

if ! $source_only; then
  # Subordinate ids for sbuild's and autopkgtest's user namespaces.
  user=$(id -un)
  if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
    [ "$(id -u)" -eq 0 ] || die "$user has no subordinate ids in /etc/subuid and /etc/subgid (see usermod --add-subuids)"
    echo "debian.sh: giving root the subordinate ids 200000-265535" >&2
    usermod --add-subuids 200000-265535 --add-subgids 200000-265535 root
  fi

  # The chroot, from the machine's own apt sources.
  sources=()
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$file" ] && sources+=("$file")
  done
  [ ${#sources[@]} -gt 0 ] || die "the machine has no apt sources in /etc/apt/sources.list*"
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/snowrace
  mkdir -p "$cache" || die "the chroot's cache $cache cannot be made"
  chroot=$cache/bookworm-$native.tar
  exec 9>"$chroot.lock" && flock 9 || die "the chroot's lock $chroot.lock cannot be taken"
  newest_list=$(find /var/lib/apt/lists -maxdepth 1 -name '*Release' -printf '%T@\n' | sort -n | tail -n 1)
  if [ ! -f "$chroot" ] || [ -z "$newest_list" ] || [ "$(stat -c %Y "$chroot")" -lt "${newest_list%.*}" ]; then
    echo "== making the chroot $chroot"
    rm -f "$chroot.tmp"
    step "making the chroot (mmdebstrap)" "$work/mmdebstrap.log" \
      mmdebstrap --variant=buildd --format=tar bookworm "$chroot.tmp" "${sources[@]}"
    mv "$chroot.tmp" "$chroot"
  fi
  exec 9>&-

  # The packages' times are their changelog entry's, as dpkg-buildpackage
  # sets them when the environment gives none (sbuild would pass the
  # caller's on): so a rebuild of the .dsc anywhere, a distribution's
  # included, gives the same bytes.
  unset SOURCE_DATE_EPOCH
  for arch in "${arches[@]}"; do
    # The build's folder in the chroot is always the same, as Debian's
    # build daemons' is, so that the .buildinfo records the same path.
    options=(--build-path=/build/reproducible-path --jobs="$jobs")
    build_options=""
    if [ "$arch" = "$native" ]; then
      options+=(--arch="$native")
    else
      options+=(--host="$arch" --profiles=cross,nocheck)
      build_options=nocheck
    fi
    if [ "$arch" = "$native" ] && $nocheck; then
      options+=(--profiles=nocheck)
      build_options=nocheck
    fi
    echo "== sbuild for $arch"
    step "sbuild for $arch" "$work/sbuild-$arch.log" env DEB_BUILD_OPTIONS="$build_options" \
      sh -c 'cd "$1" && shift && exec "$@"' sh "$work" \
      sbuild --chroot-mode=unshare --chroot="$chroot" --no-run-lintian --no-run-piuparts --no-run-autopkgtest \
      --no-apt-upgrade --no-apt-distupgrade --dist="$distribution" --build-dir="$work" --nolog "${options[@]}" "$dsc"
    mv "$work/sbuild-$arch.log" "$work/snowrace_${version}_$arch.build"
    for file in "snowrace_${version}_$arch.deb" "snowrace-dbgsym_${version}_$arch.deb" \
      "snowrace_${version}_$arch.buildinfo" "snowrace_${version}_$arch.changes"; do
      [ -s "$work/$file" ] || die "sbuild for $arch made no $file (log: $out.failed/snowrace_${version}_$arch.build)"
    done
    echo "== lintian on the $arch packages"
    lint "$work/lintian-$arch.log" "$work/snowrace_${version}_$arch.changes"
  done

  if $autopkgtest && [[ " ${arches[*]} " == *" $native "* ]]; then
    echo "== autopkgtest on $native"
    step "autopkgtest" "$work/autopkgtest-$native.log" autopkgtest --output-dir="$work/autopkgtest-$native" \
      --setup-commands='apt-get update' "$work/snowrace_${version}_$native.deb" "$dsc" -- unshare -t "$chroot"
  fi
fi

# The packages appear whole: the earlier DIR goes once the new one is
# complete.
rm -rf "$out.failed" "$out" || die "the earlier $out cannot be removed"
mv "$work" "$out" || die "renaming $work to $out failed"
finished=true
chmod 755 "$out"
echo "debian.sh: the packages are in $out"
