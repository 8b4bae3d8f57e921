#!/usr/bin/env bash
# What is installed of the pictures and sounds is made by the build from the
# text sources, never copied from the committed files: in a copy of the tree
# without the committed sheet, samples and icons, a build of a cross build's
# kind (CMAKE_SYSTEM_NAME given, so the art tool is built apart for the
# build machine by SNOWRACE_BUILD_CXX) makes them, and the install rules
# name the build's files and none of the tree's. A build for this machine
# (BUILD, the tree's own) installs the same way.
# Usage: art_from_source.sh SOURCE_DIR BUILD WORK
set -uo pipefail
SOURCE_DIR=$1 BUILD=$2 WORK=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$WORK"
mkdir -p "$WORK/tree"

# The tree's files, committed or not, without the art made from them.
if git -C "$SOURCE_DIR" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$SOURCE_DIR" && git ls-files -z --cached --others --exclude-standard | xargs -0 -I{} sh -c \
    '[ -f "$1" ] && cp --parents "$1" "$2" || true' _ {} "$WORK/tree") || fail "cannot copy the tree"
else
  # An unpacked tarball: all of it but the build folders inside it.
  tar -C "$SOURCE_DIR" --exclude=./build --exclude="./$(realpath -m --relative-to="$SOURCE_DIR" "$BUILD")" \
    --exclude="./$(realpath -m --relative-to="$SOURCE_DIR" "$WORK")" -cf - . | tar -C "$WORK/tree" -xf - \
    || fail "cannot copy the tree"
fi
committed=(gfx/gfx.bmp sfx/*.wav desktop/snowrace.xpm desktop/icons)
(cd "$WORK/tree" && rm -rf "${committed[@]}") || fail "cannot remove the committed art"

# The build machine's compiler, through a wrapper that leaves a mark.
cat >"$WORK/build-cxx" <<SCRIPT
#!/bin/sh
touch "$WORK/build-cxx-ran"
exec c++ "\$@"
SCRIPT
chmod +x "$WORK/build-cxx"
# The copy has no commit of its own to date the release by.
SOURCE_DATE_EPOCH=$(git -C "$SOURCE_DIR" log -1 --format=%ct 2>/dev/null || date +%s) \
  cmake -S "$WORK/tree" -B "$WORK/build" -DCMAKE_SYSTEM_NAME=Linux -DSNOWRACE_SYSTEM_ALLEGRO=ON \
  -DSNOWRACE_BUILD_CXX="$WORK/build-cxx" -DSNOWRACE_TESTS=OFF -DSNOWRACE_BENCH=OFF -DSNOWRACE_TOOLS=OFF \
  -DSNOWRACE_HARDENED_PROGRAM=OFF >"$WORK/configure.log" 2>&1 || fail "configure: $(tail -20 "$WORK/configure.log")"
cmake --build "$WORK/build" --target art >"$WORK/build.log" 2>&1 || fail "the art target: $(tail -20 "$WORK/build.log")"
[ -e "$WORK/build-cxx-ran" ] || fail "the art tool was not built by SNOWRACE_BUILD_CXX"
[ -x "$WORK/build/artgen-host/artgen" ] || fail "no art tool in artgen-host"

# Every art file that the install rules name, relative to the build's art folder.
installed_art() {   # $1: the build folder; prints the art sources its install rules name
  grep -ho 'FILES "[^"]*"\|^ *"[^"]*"' "$1/cmake_install.cmake" | grep -o '"[^"]*"' | tr -d '"' \
    | grep -E '\.(bmp|wav)$|/icons/$'
}
check_rules() {   # $1: the build folder
  local named
  named=$(installed_art "$1")
  [ "$(grep -c '\.bmp$' <<<"$named")" = 1 ] || fail "$1: the install rules name no sheet: $named"
  [ "$(grep -c '\.wav$' <<<"$named")" -ge 1 ] || fail "$1: the install rules name no sample: $named"
  grep -q '/icons/$' <<<"$named" || fail "$1: the install rules name no icon folder: $named"
  while read -r file; do
    case $file in
      "$1"/art/*) ;;
      *) fail "$1: the install rules copy $file, not a file of the build's art folder" ;;
    esac
  done <<<"$named"
}
check_rules "$WORK/build"
while read -r file; do
  [ -e "$file" ] || fail "the build did not make $file"
done < <(installed_art "$WORK/build")
for size in 32 48 64 128 256; do
  [ -s "$WORK/build/art/desktop/icons/hicolor/${size}x$size/apps/snowrace.png" ] || fail "no ${size}x$size icon"
done
[ -s "$WORK/build/art/desktop/snowrace.xpm" ] || fail "no window icon"
check_rules "$BUILD"
echo "PASS"
