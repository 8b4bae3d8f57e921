#!/usr/bin/env bash
# Builds Snow Race for 64-bit Windows on Debian: installs what is missing
# (install-deps.sh --windows), builds Allegro 4.4 for Windows once from
# Debian's source package (scripts/windows/allegro.sh, cached in
# build-windows/allegro), cross-builds the game and the replay runner
# against it with mingw-w64 (build-windows/game), and makes the zip and the
# installer in build-windows/dist/:
#     snowrace-VERSION-win64.zip, snowrace-VERSION-win64-setup.exe
# With --werror warnings fail the build, as in the test command's build.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
case "${1:-}" in
"") ;;
--werror) werror=ON ;;
*) echo "usage: windows.sh [--werror]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh --windows
out=$PWD/build-windows
bash scripts/windows/allegro.sh "$out"
cmake -S . -B "$out/game" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNOWRACE_ALLEGRO_PREFIX="$out/allegro" \
    -DSNOWRACE_TESTS=OFF -DSNOWRACE_BENCH=OFF -DSNOWRACE_TOOLS=OFF -DSNOWRACE_WERROR=$werror > "$out/game.configure.log" 2>&1 \
    || { cat "$out/game.configure.log" >&2; echo "windows.sh: configuring the Windows build failed" >&2; exit 1; }
cmake --build "$out/game" -j"$(nproc)"

# cpack works in a folder of its own; each package is renamed into dist/
# only once it is whole.
rm -rf "$out/package"
(cd "$out/game" && cpack --config CPackConfig.cmake -B "$out/package") > "$out/package.log" 2>&1 \
    || { cat "$out/package.log" >&2; echo "windows.sh: making the packages failed" >&2; exit 1; }
mkdir -p "$out/dist"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$out/game/CPackConfig.cmake")
for file in "snowrace-$version-win64.zip" "snowrace-$version-win64-setup.exe"; do
    [ -s "$out/package/$file" ] || { echo "windows.sh: cpack made no $file" >&2; exit 1; }
    cp "$out/package/$file" "$out/dist/.$file.partial"
    mv "$out/dist/.$file.partial" "$out/dist/$file"
    echo "windows.sh: $out/dist/$file"
done
