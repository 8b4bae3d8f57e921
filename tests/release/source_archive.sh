#!/usr/bin/env bash
# The release's tarball alone is the game's source: unpacked where there is
# no .git, it configures, builds and passes the unit tests, and its release
# date is the commit's, read from cmake/commit_time.txt, which git archive
# filled in.
# Usage: source_archive.sh TARBALL VERSION COMMIT_TIME WORK
set -euo pipefail
TARBALL=$1 VERSION=$2 COMMIT_TIME=$3 WORK=$4
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$WORK"
mkdir -p "$WORK"
tar -xzf "$TARBALL" -C "$WORK" || fail "unpacking $TARBALL"
tree=$WORK/snowrace-$VERSION
[ -f "$tree/CMakeLists.txt" ] || fail "$TARBALL holds no snowrace-$VERSION/CMakeLists.txt"
[ ! -e "$tree/.git" ] || fail "$TARBALL holds a .git"
[ "$(cat "$tree/cmake/commit_time.txt")" = "$COMMIT_TIME" ] \
  || fail "cmake/commit_time.txt holds '$(cat "$tree/cmake/commit_time.txt")', not the commit's time $COMMIT_TIME"
# The build must not see the checkout: no git above WORK's tree is asked.
export GIT_CEILING_DIRECTORIES=$WORK
unset SOURCE_DATE_EPOCH
cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNOWRACE_TESTS=ON -DSNOWRACE_BENCH=OFF \
  -DSNOWRACE_TOOLS=ON -DSNOWRACE_WERROR=ON > "$WORK/configure.log" 2>&1 || { tail -n 30 "$WORK/configure.log"; fail "configure"; }
cmake --build "$tree/build" -j"$jobs" > "$WORK/build.log" 2>&1 || { tail -n 30 "$WORK/build.log"; fail "build"; }
day=$(date -u -d "@$COMMIT_TIME" +%Y-%m-%d)
grep -q "<release version=\"$VERSION\" date=\"$day\"/>" "$tree"/build/desktop/*.metainfo.xml \
  || fail "the metainfo's release is not $VERSION of $day: $(grep '<release ' "$tree"/build/desktop/*.metainfo.xml)"
# Not the package tests (label package): e2e.release_build and
# e2e.release_reproducible build the amd64 package from this tarball and
# compare it, the package tests of the checkout (the tarball's files) build
# every architecture's; here again they would take most of this test's time.
ctest --test-dir "$tree/build" -L '^unit$' -j"$jobs" --output-on-failure --no-tests=error \
  > "$WORK/ctest.log" 2>&1 \
  || { grep -E 'tests passed|Failed|\*\*\*' "$WORK/ctest.log" | tail -n 30; fail "the unit tests of the unpacked tarball"; }
grep 'tests passed' "$WORK/ctest.log"
rm -rf "$WORK"
echo "PASS"
