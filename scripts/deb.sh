#!/usr/bin/env bash
# Builds the Debian package of the source tree this script lives in, for one
# architecture:
#
#   bash scripts/deb.sh ARCH OUT_DIR BUILD_DIR
#
#   ARCH       amd64 (the PC), arm64 (a Raspberry Pi 3 or later with a 64-bit
#              system) or armhf (a Raspberry Pi 2 or later with a 32-bit
#              system: Debian's armhf is ARMv7 with Thumb-2 and VFPv3-D16,
#              which a Pi 1 or Zero, ARMv6, cannot run: it stops with
#              "Illegal instruction")
#   OUT_DIR    made if missing; gets exactly snowrace_VERSION_ARCH.deb, put
#              there under a temp name and renamed once it is whole
#   BUILD_DIR  made if missing; the build of this ARCH, kept for the next
#              run. A folder that holds another architecture's build, or
#              anything but a build of this script, is refused, never reused
#
# A build for the machine's own architecture uses the installed compiler
# and liballegro4-dev; another architecture Debian's cross compiler and the
# toolchain file of cmake/cross, the target's Allegro headers from its
# liballegro4-dev fetched with apt-get download and unpacked into BUILD_DIR,
# and the target's installed libraries (liballegro4.4:ARCH,
# libstdc++6:ARCH; bash scripts/install-deps.sh --test installs them), which
# dpkg-shlibdeps works the package's Depends out against.
#
# The package is the same bytes for the same commit, whoever builds it and
# wherever: its times are SOURCE_DATE_EPOCH from the environment, else the
# date of the checkout's last commit, else the number in the file
# SOURCE_DATE_EPOCH at the top of the tree (a source tarball carries it);
# with none of them the script fails. Nothing else of the machine goes in:
# not the folders' names or file system, nor the umask, time zone, locale or
# number of jobs (CMAKE_BUILD_PARALLEL_LEVEL, else the number of processors,
# at most 8).
#
# On failure the end of the failed step's log is shown, then one line
# "deb: ARCH: STEP failed ..." naming the step, and the exit status is 1
# (2 for a wrong command line); OUT_DIR is left without a partial package.
set -euo pipefail

usage() { echo "usage: deb.sh amd64|arm64|armhf OUT_DIR BUILD_DIR" >&2; exit 2; }
[ $# -eq 3 ] || usage
arch=$1 out_dir=$2 build_dir=$3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
host=$(dpkg --print-architecture 2> /dev/null || echo unknown)

fail() { echo "deb: $arch: $*" >&2; exit 1; }
# The package under its temp name, once it is being copied: removed however
# the script ends (a stop by a signal then ends it by that signal).
partial=""
trap '[ -z "$partial" ] || rm -f "$partial"' EXIT
for signal in TERM HUP INT; do
    trap "[ -z \"\$partial\" ] || rm -f \"\$partial\"; trap - EXIT $signal; kill -$signal \$\$" "$signal"
done

# Per architecture: the toolchain file of cmake/cross (none for the
# machine's own) and the packages the build needs.
case "$arch" in
amd64) toolchain="" needs="g++ liballegro4-dev" ;;
arm64) toolchain=aarch64-linux-gnu.cmake needs="g++-aarch64-linux-gnu liballegro4.4:arm64 libstdc++6:arm64" ;;
armhf) toolchain=arm-linux-gnueabihf.cmake needs="g++-arm-linux-gnueabihf liballegro4.4:armhf libstdc++6:armhf" ;;
*) usage ;;
esac
if [ "$arch" = "$host" ]; then
    toolchain=""
elif [ -z "$toolchain" ]; then
    fail "this machine ($host) has no cross build for $arch"
fi

# Runs step $1 (the command $2...) with its output in BUILD_DIR/logs/$1.log;
# on failure shows the log's end and names the step.
step() {
    local name=$1 log="$build_dir/logs/${1%% *}.log" status=0
    shift
    "$@" > "$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 30 "$log" >&2 || true
        fail "$name failed (status $status); its log: $log"
    fi
}

missing=()
for package in $needs; do
    dpkg-query -W -f '${Status}' "$package" 2> /dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] ||
    fail "checking the build's packages failed: missing ${missing[*]}; bash scripts/install-deps.sh --test installs them"

epoch=$(bash "$source_dir/cmake/source_date_epoch.sh" "$source_dir") ||
    fail "finding the package's time (SOURCE_DATE_EPOCH) failed"
export SOURCE_DATE_EPOCH=$epoch

mkdir -p "$build_dir" "$out_dir" || fail "making the folders $build_dir and $out_dir failed"
build_dir=$(cd "$build_dir" && pwd) && out_dir=$(cd "$out_dir" && pwd) ||
    fail "entering the folders $build_dir and $out_dir failed"
stamp=$build_dir/.deb-arch
if [ -f "$stamp" ]; then
    [ "$(cat "$stamp")" = "$arch" ] ||
        fail "checking the build folder failed: $build_dir holds the $(cat "$stamp") build; give each architecture its own"
elif [ -n "$(ls -A "$build_dir")" ]; then
    fail "checking the build folder failed: $build_dir is not empty and holds no build of deb.sh"
else
    echo "$arch" > "$stamp" || { rm -f "$stamp"; fail "marking the build folder failed: $stamp cannot be written"; }
fi
mkdir -p "$build_dir/logs" || fail "making the folder of the logs failed: $build_dir/logs"

toolchain_args=()
if [ -n "$toolchain" ]; then
    step "fetching the target's Allegro headers (liballegro4-dev:$arch)" \
        bash "$source_dir/cmake/cross/target_headers.sh" "$arch" "$build_dir/target-headers"
    toolchain_args=(-DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/cross/$toolchain"
        -DSNOWRACE_TARGET_ROOT="$build_dir/target-headers")
fi
step configure cmake -S "$source_dir" -B "$build_dir/game" "${toolchain_args[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSNOWRACE_TESTS=OFF -DSNOWRACE_BENCH=OFF -DSNOWRACE_TOOLS=OFF -DSNOWRACE_WERROR=ON -DSNOWRACE_HARDENED_PROGRAM=ON
grep -q "The installed program's flags" "$build_dir/logs/configure.log" ||
    fail "configure failed: no hardened program (is dpkg-dev installed?)"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
[ "$jobs" -le 8 ] || jobs=8
step build cmake --build "$build_dir/game" -j"$jobs"

rm -rf "$build_dir/package" || fail "package failed: the earlier $build_dir/package cannot be removed"
# cpack's archive library reads the files' names in the locale's encoding:
# in C.UTF-8, whatever the builder's, so that a folder's name beyond ASCII
# is taken.
step package env LC_ALL=C.UTF-8 cpack -G DEB -B "$build_dir/package" --config "$build_dir/game/CPackConfig.cmake"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/game/CPackConfig.cmake") && [ -n "$version" ] ||
    fail "package failed: $build_dir/game/CPackConfig.cmake sets no CPACK_PACKAGE_VERSION"
name=snowrace_${version}_$arch.deb
[ -f "$build_dir/package/$name" ] || fail "package failed: cpack made no $name ($(ls "$build_dir/package"))"
[ "$(dpkg-deb -f "$build_dir/package/$name" Architecture)" = "$arch" ] || fail "package failed: $name is not for $arch"
partial=$out_dir/.$name.partial
cp "$build_dir/package/$name" "$partial" || fail "copying the package failed: $name cannot be written into $out_dir"
mv "$partial" "$out_dir/$name" || fail "copying the package failed: $partial cannot be renamed to $name"
partial=""
echo "deb: $out_dir/$name"
