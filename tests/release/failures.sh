#!/usr/bin/env bash
# What stops a release: each case makes a clone of the checkout's last
# commit, spoils it as the case says, runs release.sh (the clone's, or that
# of the tree the case names in it), and wants an exit status other than 0,
# a last line from release.sh that names what failed, no release folder,
# not even a partial one, and of the build folder nothing but the run's
# logs/, among them the one that the last line names.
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
# A package whose build needs a package that does not exist: sbuild, in
# its chroot, fails to install the build's packages.
missing_build_dependency() {
  sed -i 's/^Build-Depends: /Build-Depends: snowrace-no-such-package, /' debian/control
  git -c user.name=test -c user.email=test@snowrace.example commit -qam "A build dependency that no one has"
}
# A debian.sh whose source package is another in each run (a stand-in,
# which builds nothing).
unstable_source_package() {
  cp "$HERE/standins/debian.sh" scripts/debian.sh
  git -c user.name=test -c user.email=test@snowrace.example commit -qam "A source package of each run's own"
}
# The commit's source tarball unpacked inside the clone, which git is told
# to ignore: the clone stays clean, and is not the tarball's checkout.
tarball_in_a_checkout() {
  mkdir unpacked && git archive HEAD | tar -x -C unpacked && echo /unpacked/ >> .git/info/exclude
}

# name | spoil | PATH before the system's | parts | the tree whose release.sh runs | the last line wanted (regex)
CASES=(
  "uncommitted|uncommitted||source||^release\.sh: the checkout .* has uncommitted changes"
  "untracked|untracked||source||^release\.sh: the checkout .* has uncommitted changes"
  "offline|offline|$HERE/offline|source||^release\.sh: installing the build's packages failed .*could not be fetched"
  "broken_build|broken_build||source,windows||^release\.sh: the Windows build \(scripts/windows\.sh\) failed: .*configuring the library failed \(log: .*\)$"
  "tarball_in_a_checkout|tarball_in_a_checkout||source|unpacked|^release\.sh: .*/unpacked is not a git checkout: a release is made from a commit$"
  "missing_build_dependency|missing_build_dependency||deb-amd64||^release\.sh: the amd64 package \(scripts/debian\.sh --arch amd64\) failed: debian\.sh: sbuild for amd64 failed: .* \(log: .*/logs/deb-amd64/sbuild-amd64\.log\)$"
  "unstable_source_package|unstable_source_package||source,deb-armhf||^release\.sh: the deb-armhf part's snowrace_[0-9.]*-[0-9]*\.dsc is not the source part's: the Debian source package is not the same in both$"
)
for case in "${CASES[@]}"; do
  IFS='|' read -r name spoil path parts tree wanted <<< "$case"
  clone=$WORK/$name
  git clone -q --no-checkout "$SOURCE" "$clone" && git -C "$clone" checkout -q --detach "$commit" || fail "$name: clone"
  (cd "$clone" && "$spoil")
  status=0
  PATH="${path:+$path:}$PATH" bash "$clone/${tree:-.}/scripts/release.sh" --only "$parts" --out "$clone/release/out" \
    --build-folder "$clone/builds" > "$WORK/$name.out" 2> "$WORK/$name.err" || status=$?
  last=$(tail -n 1 "$WORK/$name.err")
  [ "$status" -ne 0 ] || fail "$name: release.sh ended with 0"
  [[ "$last" =~ $wanted ]] || { cat "$WORK/$name.err" >&2; fail "$name: the last line is '$last', wanted /$wanted/"; }
  leftover=$(find "$clone/release" "$clone/build-release" "$clone/${tree:-.}/release" "$clone/${tree:-.}/build-release" \
    -maxdepth 0 2> /dev/null; find "$clone" -name '.*.partial*')
  [ -z "$leftover" ] || fail "$name: release.sh left $leftover"
  if [[ "$last" =~ \(log:\ (.*)\)$ ]]; then
    [ -s "${BASH_REMATCH[1]}" ] || fail "$name: the log ${BASH_REMATCH[1]} that the last line names is not there"
  fi
  kept=$(find "$clone/builds" -mindepth 1 \( -path "$clone/builds/run.*/logs" -prune \) -o \( ! -name 'run.*' -print \) \
    2> /dev/null | head -n 5 || true)
  [ -z "$kept" ] || fail "$name: release.sh kept more than its logs in the build folder: $kept"
  echo "ok $name: status $status: $last"
  rm -rf "$clone"
done
rm -rf "$WORK"
echo "PASS"
