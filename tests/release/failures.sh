#!/usr/bin/env bash
# What stops a release: each case makes a clone of the checkout's last
# commit, spoils it as the case says, runs release.sh, and wants an exit
# status other than 0, a last line from release.sh that names what failed,
# and no release folder, not even a partial one.
# Usage: failures.sh SOURCE_DIR WORK
set -euo pipefail
SOURCE=$1 WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
commit=$(git -C "$SOURCE" rev-parse HEAD)
rm -rf "$WORK"
mkdir -p "$WORK"

# The ways to spoil a clone (run in the clone).
uncommitted() { echo "# changed" >> README.md; }
untracked() { echo "new" > notes.txt; }
offline() { :; }
# The Windows toolchain names a compiler that does not exist: the
# library's build, the first step of the Windows build, fails.
broken_build() {
  sed -i 's/^set(CMAKE_C_COMPILER .*/set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-none)/' cmake/windows/toolchain.cmake
  git -c user.name=test -c user.email=test@snowrace.example commit -qam "A toolchain without its compiler"
}

# name | spoil | PATH before the system's | parts | the last line wanted (regex)
CASES=(
  "uncommitted|uncommitted||source|^release\.sh: the checkout .* has uncommitted changes"
  "untracked|untracked||source|^release\.sh: the checkout .* has uncommitted changes"
  "offline|offline|$HERE/offline|source|^release\.sh: installing the build's packages failed .*could not be fetched"
  "broken_build|broken_build||source,windows|^release\.sh: the Windows build \(scripts/windows\.sh\) failed: .*configuring the library failed"
)
for case in "${CASES[@]}"; do
  IFS='|' read -r name spoil path parts wanted <<< "$case"
  clone=$WORK/$name
  git clone -q --no-checkout "$SOURCE" "$clone" && git -C "$clone" checkout -q --detach "$commit" || fail "$name: clone"
  (cd "$clone" && "$spoil")
  status=0
  PATH="${path:+$path:}$PATH" bash "$clone/scripts/release.sh" --only "$parts" --out "$clone/release/out" \
    > "$WORK/$name.out" 2> "$WORK/$name.err" || status=$?
  last=$(tail -n 1 "$WORK/$name.err")
  [ "$status" -ne 0 ] || fail "$name: release.sh ended with 0"
  [[ "$last" =~ $wanted ]] || { cat "$WORK/$name.err" >&2; fail "$name: the last line is '$last', wanted /$wanted/"; }
  leftover=$(find "$clone/release" -mindepth 1 -maxdepth 1 2> /dev/null || true)
  [ -z "$leftover" ] || fail "$name: release.sh left $leftover"
  echo "ok $name: status $status: $last"
  rm -rf "$clone"
done
rm -rf "$WORK"
echo "PASS"
