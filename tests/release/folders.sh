#!/usr/bin/env bash
# The release's folders, from a clone of the checkout's last commit, with
# the source part alone (and the amd64 package's sbuild, stopped):
# - relative --out and --build-folder are taken from where they are typed:
#   the files are there, the clone stays clean, the build folder the run
#   made is gone;
# - --compare (relative too) says "identical", and leaves the compared
#   folder and an earlier release (release/VERSION-only) as they were, to
#   the inode and the time; against a folder with a changed file it names
#   that file, ends with status 1 and leaves that folder as it was too;
# - stopped by SIGTERM or SIGHUP while sbuild builds the amd64 package in
#   its chroot, release.sh ends by that signal, no process of the build is
#   left (a process whose command line or working folder is in the run's
#   build folder, sbuild or a process below it, the chroot's), nor sbuild's
#   unpacked chroot, and neither the build folder it made nor any release
#   folder, partial or whole, is left.
# Usage: folders.sh SOURCE_DIR WORK
set -euo pipefail
SOURCE=$1 WORK=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
commit=$(git -C "$SOURCE" rev-parse HEAD)
rm -rf "$WORK"
mkdir -p "$WORK/typed"
clone=$WORK/clone
git clone -q --no-checkout "$SOURCE" "$clone" && git -C "$clone" checkout -q --detach "$commit" || fail "clone"
version=$(sed -n 's/^project(snowrace VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$clone/CMakeLists.txt")
cd "$WORK/typed"

# state FOLDER: every entry of FOLDER with its inode, size, mode and time.
state() { (cd "$1" && find . -printf '%p %i %s %m %T@\n' | sort); }
clean() { [ -z "$(git -C "$clone" status --porcelain --untracked-files=all)" ] || fail "$1 left the clone dirty: $(git -C "$clone" status --short)"; }

bash ../clone/scripts/release.sh --only source --out rel-out --build-folder rel-builds > relative.out 2>&1 \
  || { cat relative.out >&2; fail "release.sh with relative folders"; }
[ -s rel-out/SHA256SUMS ] && [ -s "rel-out/snowrace-$version.tar.gz" ] || fail "no release in $PWD/rel-out: $(ls -A)"
[ ! -e rel-builds ] || fail "the build folder rel-builds that the run made is left: $(find rel-builds | head)"
clean "release.sh --out rel-out --build-folder rel-builds"
echo "ok relative folders: $(ls rel-out | tr '\n' ' ')"

bash ../clone/scripts/release.sh --only source > earlier.out 2>&1 || { cat earlier.out >&2; fail "release.sh into release/"; }
earlier=$clone/release/$version-only
[ -s "$earlier/SHA256SUMS" ] || fail "no earlier release in $earlier"
compared_before=$(state rel-out)
earlier_before=$(state "$earlier")
for folder in rel-out "../clone/release/$version-only"; do
  bash ../clone/scripts/release.sh --only source --compare "$folder" > compare.out 2>&1 \
    || { cat compare.out >&2; fail "release.sh --compare $folder"; }
  grep -q "^release\.sh: identical to .*, byte for byte: snowrace-$version\.tar\.gz, snowrace_$version-[0-9]*\.debian\.tar\.xz, snowrace_$version-[0-9]*\.dsc, snowrace_$version\.orig\.tar\.gz (commit " compare.out || { cat compare.out >&2; fail "--compare $folder does not say identical"; }
  [ "$(state rel-out)" = "$compared_before" ] || fail "--compare $folder changed rel-out"
  [ "$(state "$earlier")" = "$earlier_before" ] || fail "--compare $folder changed the earlier release $earlier"
done
clean "release.sh --compare"
echo "ok compare: $(tail -n 1 compare.out)"

cp -a rel-out changed
printf 'x' >> "changed/snowrace-$version.tar.gz"
changed_before=$(state changed)
status=0
bash ../clone/scripts/release.sh --only source --compare changed > differs.out 2>&1 || status=$?
[ $status -eq 1 ] || { cat differs.out >&2; fail "--compare against a changed file ended with $status, not 1"; }
grep -q "^release\.sh: snowrace-$version\.tar\.gz differs between " differs.out || { cat differs.out >&2; fail "--compare does not name the changed file"; }
[[ "$(tail -n 1 differs.out)" =~ ^release\.sh:\ the\ build\ differs\ from\ .*/changed$ ]] || fail "last line: $(tail -n 1 differs.out)"
[ "$(state changed)" = "$changed_before" ] || fail "--compare changed the folder it compared"
echo "ok compare names what differs: $(tail -n 1 differs.out)"

# ours FOLDER [cwd]: the processes whose command line names FOLDER or whose
# working folder is in it (with cwd: only the latter).
ours() {
  local proc cmd cwd
  for proc in /proc/[0-9]*; do
    cmd=$(tr '\0' ' ' 2> /dev/null < "$proc/cmdline") || continue
    cwd=$(readlink "$proc/cwd" 2> /dev/null) || cwd=""
    if [[ "$cwd" == "$1"* ]] || { [ -z "${2:-}" ] && [[ "$cmd" == *"$1"* ]]; }; then
      echo "${proc#/proc/} $cmd"
    fi
  done
}
# started PID: when the process PID started (in clock ticks since boot).
started() { sed 's/.*) //' "/proc/$1/stat" 2> /dev/null | cut -d' ' -f20; }
# below PID: PID and the processes below it, as lines "PID START COMMAND".
below() {
  local all pids=("$1") i=0 pid parent args
  all=$(ps -e -o pid=,ppid=,args=)
  echo "$1 $(started "$1") $(tr '\0' ' ' < "/proc/$1/cmdline")"
  while [ $i -lt ${#pids[@]} ]; do
    while read -r pid parent args; do
      if [ "$parent" = "${pids[$i]}" ]; then
        pids+=("$pid")
        echo "$pid $(started "$pid") $args"
      fi
    done <<< "$all"
    i=$((i + 1))
  done
}
# alive LIST: the processes of LIST (lines of below) that still run.
alive() {
  local pid start args
  while read -r pid start args; do
    [ -z "$pid" ] || [ "$(started "$pid")" != "$start" ] || echo "$pid $args"
  done <<< "$1"
}
# release.sh runs in a session of its own, which the test ends (whatever
# release.sh left of it) when it ends.
session=""
trap '[ -z "$session" ] || kill -KILL -- "-$session" 2> /dev/null || true' EXIT
for signal in TERM HUP; do
  builds=$WORK/stopped-$signal
  setsid bash ../clone/scripts/release.sh --only deb-amd64 --build-folder "$builds" \
    --out "$WORK/stopped-$signal-out" > "stopped-$signal.out" 2>&1 &
  release=$! session=$!
  # Until the run's sbuild (whose command line names the build folder)
  # builds in its chroot (dpkg-buildpackage runs below it), within 5
  # minutes.
  sbuild="" running=""
  for _ in $(seq 1500); do
    sbuild=$(ours "$builds/" | awk '$3 == "/usr/bin/sbuild" { print $1; exit }')
    if [ -n "$sbuild" ]; then
      running=$(below "$sbuild")
      grep -q ' /usr/bin/dpkg-buildpackage ' <<< "$running" && break
    fi
    kill -0 $release 2> /dev/null || { cat "stopped-$signal.out" >&2; fail "release.sh ended before its sbuild ran"; }
    sleep 0.2
  done
  grep -q ' /usr/bin/dpkg-buildpackage ' <<< "$running" || fail "sbuild built nothing for $builds within 5 minutes"
  chroot=$(grep -o ' -- /tmp/tmp\.sbuild\.[A-Za-z0-9_]* ' <<< "$running" | head -n 1 | cut -d' ' -f3)
  [ -d "$chroot" ] || fail "no chroot of sbuild found: $running"
  kill -$signal $release
  status=0
  wait $release || status=$?
  [ $status -eq $((128 + $(kill -l $signal))) ] || { cat "stopped-$signal.out" >&2; fail "SIG$signal: release.sh ended with $status"; }
  left=$(ours "$builds/"; alive "$running")
  [ -z "$left" ] || fail "SIG$signal: release.sh left its build running: $left"
  [ ! -e "$chroot" ] || fail "SIG$signal: sbuild's chroot $chroot is left"
  [ ! -e "$builds" ] || fail "SIG$signal: release.sh left its build folder: $(find "$builds" -maxdepth 3 | head)"
  leftover=$(find "$WORK" -maxdepth 1 -name "*stopped-$signal-out*")
  [ -z "$leftover" ] || fail "SIG$signal: release.sh left $leftover"
  clean "release.sh stopped by SIG$signal"
  session=""
  echo "ok SIG$signal: status $status, nothing left"
done
cd /
rm -rf "$WORK"
echo "PASS"
