#!/usr/bin/env bash
# Builds Snow Race for 64-bit Windows on Debian: installs what is missing
# (install-deps.sh --windows), builds Allegro 4.4 for Windows once from
# Debian's source package (scripts/windows/allegro.sh, cached in
# build-windows/allegro), cross-builds the game and the replay runner
# against it with mingw-w64 (build-windows/game), and makes the zip and the
# installer in build-windows/dist/:
#     snowrace-VERSION-win64.zip, snowrace-VERSION-win64-setup.exe
# With --werror warnings fail the build, as in the test command's build;
# --jobs N builds with N jobs (default: nproc).
#
# The same commit gives the same bytes in both files wherever it is built:
# SOURCE_DATE_EPOCH (the commit's time, unless already set) holds for the
# whole build, since the linker writes it as the program's time stamp and
# strip writes that stamp again; the compiler names the sources relative to
# the tree; the installer stores no file times and lists its files in
# sorted order (cmake/windows_package.cmake); the zip is made from the
# install tree by cmake/sorted_zip.py, sorted, with fixed times and
# permissions.
set -euo pipefail
cd "$(dirname "$0")/.."
die() { echo "windows.sh: $*" >&2; exit 1; }
werror=OFF
jobs=$(nproc)
while [ $# -gt 0 ]; do
    case "$1" in
    --werror) werror=ON ;;
    --jobs) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || die "--jobs needs a number"; jobs=$2; shift ;;
    *) echo "usage: windows.sh [--werror] [--jobs N]" >&2; exit 2 ;;
    esac
    shift
done
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if [ -e .git ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD) || die "git could not give the commit's time"
    else
        SOURCE_DATE_EPOCH=$(head -n 1 cmake/commit_time.txt)
    fi
fi
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || die "no commit time: SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH'"
export SOURCE_DATE_EPOCH

bash scripts/install-deps.sh --windows
out=$PWD/build-windows
bash scripts/windows/allegro.sh "$out"
cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNOWRACE_ALLEGRO_PREFIX="$out/allegro" \
    -DCMAKE_CXX_FLAGS= "-DSNOWRACE_FILE_PREFIX_MAPS=$PWD/=" \
    -DSNOWRACE_TESTS=OFF -DSNOWRACE_BENCH=OFF -DSNOWRACE_TOOLS=OFF -DSNOWRACE_WERROR=$werror > "$out/game.configure.log" 2>&1 \
    || { cat "$out/game.configure.log" >&2; die "configuring the Windows build failed"; }
cmake --build "$out/game" -j"$jobs"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$out/game/CPackConfig.cmake")
[ -n "$version" ] || die "no CPACK_PACKAGE_VERSION in $out/game/CPackConfig.cmake"
zip_name=snowrace-$version-win64
# The installer by cpack, in a folder of its own; the zip from the install
# tree, which must hold what the installer's file list names. makensis
# reads its command line and script in the locale's encoding: in C.UTF-8,
# whatever the builder's, so that a folder's name beyond ASCII is taken.
rm -rf "$out/package" "$out/zip-tree"
(cd "$out/game" && LC_ALL=C.UTF-8 cpack --config CPackConfig.cmake -B "$out/package") > "$out/package.log" 2>&1 \
    || { cat "$out/package.log" >&2; die "making the installer failed"; }
cmake --install "$out/game" --strip --prefix "$out/zip-tree" > "$out/zip-tree.log" 2>&1 \
    || { cat "$out/zip-tree.log" >&2; die "installing the zip's files failed"; }
diff <(cd "$out/zip-tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) "$out/game/windows-installed-files.txt" \
    || die "the install tree (<) is not the installer's file list (>, WINDOWS_INSTALLED_FILES in cmake/windows_package.cmake)"
python3 cmake/sorted_zip.py "$out/package/$zip_name.zip" "$out/zip-tree" "$zip_name" "$SOURCE_DATE_EPOCH" \
    || die "making the zip failed"

# Each package is renamed into dist/ only once it is whole.
mkdir -p "$out/dist"
for file in "$zip_name.zip" "$zip_name-setup.exe"; do
    [ -s "$out/package/$file" ] || die "no $file was made"
    cp "$out/package/$file" "$out/dist/.$file.partial"
    mv "$out/dist/.$file.partial" "$out/dist/$file"
    echo "windows.sh: $out/dist/$file"
done
