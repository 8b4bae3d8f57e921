#!/usr/bin/env bash
# Makes every download of a release from the checkout's last commit, into
# release/VERSION/ (VERSION is the project version of CMakeLists.txt):
#     snowrace-VERSION.tar.gz              the commit's source (git archive)
#     snowrace_VERSION_amd64.deb           Debian and Ubuntu on a PC
#     snowrace_VERSION_arm64.deb           Raspberry Pi 3, 4, 5, 64-bit system
#     snowrace_VERSION_armhf.deb           Raspberry Pi 2 and later, 32-bit system
#     snowrace-VERSION-win64.zip           Windows 10 and 11
#     snowrace-VERSION-win64-setup.exe     the same, as an installer
#     SHA256SUMS                           the files' sums, for sha256sum -c
#
#   release.sh [--only PARTS] [--check] [--compare DIR] [--build-folder DIR]
#              [--out DIR] [--jobs N]
#
# --only PARTS      a comma-separated subset of: source, windows, deb-amd64,
#                   deb-arm64, deb-armhf (default: all); the files then go to
#                   release/VERSION-only/ unless --out says otherwise
# --check           builds everything twice, in folders of other names and
#                   with another job count, and publishes only if every file
#                   is the same, byte for byte
# --compare DIR     builds the files and compares each with DIR's (an
#                   earlier or downloaded release): says "identical", or
#                   names each file that differs and ends with status 1;
#                   it publishes nothing, and DIR and any earlier release
#                   stay as they were
# --build-folder D  where the builds run (default: build-release/); each run
#                   takes a new folder in it, removed once the run succeeds
# --out DIR         the release's folder (default: release/VERSION/)
# --jobs N          build jobs (default: nproc, at most 8); the files do not
#                   depend on it
# Relative folders are taken from where the command is typed.
#
# It installs what is missing (scripts/install-deps.sh --release), refuses a
# checkout with uncommitted changes, and builds the commit alone: the
# tarball is made first with git archive and every part is built from a
# fresh copy of it, without .git, never from an earlier build's files. The
# checkout is the folder that holds this script, never one around it (a
# source tarball unpacked inside another checkout is refused).
# SOURCE_DATE_EPOCH is the commit's time for the whole build, so the same
# commit gives the same bytes wherever and by whomever it is built. The
# files are gathered in a folder of a temporary name that is renamed into
# place once all of them and SHA256SUMS are there: a failed step stops the
# script with one line naming it and its log, and leaves no release folder
# behind. However the script stops, it removes the folders it made (a
# failed run keeps its logs alone, in the folder logs/ of its folder of the
# build folder) and ends the builds it started (SIGTERM, SIGHUP and SIGINT
# too).
set -euo pipefail
script_dir=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$script_dir/.." && pwd -P)

ALL_PARTS=(source windows deb-amd64 deb-arm64 deb-armhf)
die() { echo "release.sh: $*" >&2; exit 1; }
usage() { echo "usage: release.sh [--only PARTS] [--check] [--compare DIR] [--build-folder DIR] [--out DIR] [--jobs N]" >&2; exit 2; }
# absolute PATH: PATH taken from where the command was typed.
absolute() { case "$1" in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }

parts=("${ALL_PARTS[@]}")
only=false check=false compare="" build_root=$top/build-release out="" jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
while [ $# -gt 0 ]; do
    case "$1" in
    --only)
        [ $# -ge 2 ] || usage
        IFS=, read -r -a parts <<< "$2"
        for part in "${parts[@]}"; do
            [[ " ${ALL_PARTS[*]} " == *" $part "* ]] || die "--only: no part '$part' (parts: ${ALL_PARTS[*]})"
        done
        only=true; shift ;;
    --check) check=true ;;
    --compare)
        [ $# -ge 2 ] && [ -n "$2" ] || usage
        compare=$(cd "$(absolute "$2")" 2> /dev/null && pwd) || die "--compare: $2: no such folder"
        shift ;;
    --build-folder) [ $# -ge 2 ] && [ -n "$2" ] || usage; build_root=$(absolute "$2"); shift ;;
    --out) [ $# -ge 2 ] && [ -n "$2" ] || usage; out=$(absolute "$2"); shift ;;
    --jobs) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift ;;
    *) usage ;;
    esac
    shift
done
[ -z "$compare" ] || [ -z "$out" ] || die "--compare publishes nothing: it takes no --out"

# The checkout is this script's own: a tree without .git inside another
# checkout (an unpacked source tarball) is not that checkout's commit.
[ "$(git -C "$top" rev-parse --show-toplevel 2> /dev/null)" = "$top" ] \
    || die "$top is not a git checkout: a release is made from a commit"
cd "$top"

# What is built must be what is committed.
if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
    die "the checkout $top has uncommitted changes (see git status): commit or stash them, a release is made from a commit"
fi
bash scripts/install-deps.sh --release > /dev/null \
    || die "installing the build's packages failed (scripts/install-deps.sh --release): a cross library or tool could not be fetched"

commit=$(git rev-parse --verify HEAD^{commit}) || die "the checkout has no commit"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
version=$(sed -n 's/^project(snowrace VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "CMakeLists.txt has no line 'project(snowrace VERSION ...)'"
if [ -z "$out" ] && [ -z "$compare" ]; then
    out=$top/release/$version
    $only && out=$top/release/$version-only
fi

# Nothing of the builder's machine but its packages reaches the files: the
# variables that the tools read are fixed here.
export SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC
unset LANG LANGUAGE
umask 022

# What this run made and started, for the traps below: its folder in the
# build folder (and the build folder itself when the run made it), the
# release folder of a temporary name, an earlier release moved aside, and
# the step that runs.
run="" made_build_root="" partial="" earlier="" step_pid=""
# end_step: ends what is left of the step's process group (the build's
# make, compilers and scripts), asked with SIGTERM and, after 20 s, forced.
end_step() {
    [ -n "$step_pid" ] || return 0
    kill -TERM -- "-$step_pid" 2> /dev/null || true
    local tries=0
    while kill -0 -- "-$step_pid" 2> /dev/null; do
        tries=$((tries + 1))
        [ $tries -ne 200 ] || kill -KILL -- "-$step_pid" 2> /dev/null || true
        [ $tries -lt 400 ] || break
        sleep 0.1
    done
    wait "$step_pid" 2> /dev/null || true
    step_pid=""
}
# clean_up KEEP_LOGS: removes what the run made, and puts an earlier
# release that was moved aside back where it was not replaced; with
# KEEP_LOGS true the run's logs (its folder logs/) stay.
clean_up() {
    end_step
    [ -z "$partial" ] || rm -rf "$partial"
    if [ -n "$earlier" ]; then
        if [ -e "$out" ]; then rm -rf "$earlier"; else mv "$earlier" "$out"; fi
    fi
    if [ -n "$run" ]; then
        if $1 && [ -n "$(ls -A "$run/logs" 2> /dev/null)" ]; then
            find "$run" -mindepth 1 -maxdepth 1 ! -name logs -exec rm -rf {} + || true
        else
            rm -rf "$run"
        fi
    fi
    [ -z "$made_build_root" ] || rmdir "$made_build_root" 2> /dev/null || true
}
finished=false
trap 'if $finished; then clean_up false; else clean_up true; fi' EXIT
stop_signals=(TERM HUP INT QUIT PIPE)
for signal in "${stop_signals[@]}"; do
    # A stopped run keeps nothing; then it ends by the signal that stopped it.
    trap "trap '' ${stop_signals[*]}; trap - EXIT; clean_up false; trap - $signal; kill -$signal \$\$" "$signal"
done

[ -d "$build_root" ] || { mkdir -p "$build_root" && made_build_root=$build_root; } \
    || die "the build folder $build_root cannot be made"
build_root=$(cd "$build_root" && pwd)
run=$(mktemp -d "$build_root/run.XXXXXX") || die "no folder can be made in the build folder $build_root"
mkdir "$run/logs"

# step NAME LOG BUILD COMMAND...: runs a step in a process group of its own
# (that a stop ends whole, and whose leftovers end with it) with its output
# in LOG; on failure, the *.log files of its build folder BUILD are kept
# beside LOG (in LOG's name without .log), and one line names the step, its
# own last line and LOG.
step() {
    local name=$1 log=$2 build=$3 status=0
    shift 3
    setsid -w "$@" < /dev/null > "$log" 2>&1 &
    step_pid=$!
    wait "$step_pid" || status=$?
    end_step
    if [ $status -ne 0 ]; then
        local last
        if [ -d "$build" ]; then
            mkdir -p "${log%.log}" && (cd "$build" && find . -name '*.log' -exec cp --parents {} "${log%.log}/" \;) || true
        fi
        last=$(grep -v '^[[:space:]]*$' "$log" | tail -n 1)
        die "$name failed: ${last:-no output} (log: $log)"
    fi
}

# build_release DEST JOBS LOGS: every part of the commit into DEST, the
# steps' logs into LOGS.
build_release() {
    local dest=$1 jobs=$2 logs=$3 work
    export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
    work=$(mktemp -d "$run/build.XXXXXX")
    mkdir -p "$dest" "$logs"
    local tarball=$work/snowrace-$version.tar.gz
    # The user's git configuration could change what git archive writes
    # (line endings, the archive's permissions): only the commit's own
    # attributes count.
    GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -c tar.umask=022 -c core.autocrlf=false \
        archive --format=tar --prefix="snowrace-$version/" "$commit" > "$work/source.tar" \
        || die "git archive of $commit failed"
    gzip -9 -n < "$work/source.tar" > "$tarball" || die "gzip of the source archive failed"
    rm "$work/source.tar"

    # unpack FOLDER: a fresh copy of the archived tree; prints its path.
    unpack() {
        mkdir -p "$1"
        tar -xzf "$tarball" -C "$1" || die "the source archive cannot be unpacked into $1"
        local tree=$1/snowrace-$version
        [ "$(head -n 1 "$tree/cmake/commit_time.txt")" = "$SOURCE_DATE_EPOCH" ] \
            || die "git archive did not write the commit's time into cmake/commit_time.txt (export-subst in .gitattributes)"
        echo "$tree"
    }

    local part tree
    for part in "${parts[@]}"; do
        echo "release.sh: building $part ($version, ${commit:0:12})"
        case "$part" in
        source)
            unpack "$work/source" > /dev/null
            cp "$tarball" "$dest/" || die "copying the source archive failed"
            ;;
        windows)
            tree=$(unpack "$work/windows")
            step "the Windows build (scripts/windows.sh)" "$logs/windows.log" "$tree/build-windows" \
                bash "$tree/scripts/windows.sh" --jobs "$jobs"
            local file
            for file in "snowrace-$version-win64.zip" "snowrace-$version-win64-setup.exe"; do
                [ -s "$tree/build-windows/dist/$file" ] || die "the Windows build made no $file"
                cp "$tree/build-windows/dist/$file" "$dest/" || die "copying $file failed"
            done
            ;;
        deb-*)
            local arch=${part#deb-}
            tree=$(unpack "$work/$part")
            [ -f "$tree/scripts/deb.sh" ] || die "the $arch package cannot be built: the commit has no scripts/deb.sh"
            mkdir -p "$work/$part/out"
            step "the $arch package (scripts/deb.sh $arch)" "$logs/$part.log" "$work/$part/build" \
                bash "$tree/scripts/deb.sh" "$arch" "$work/$part/out" "$work/$part/build"
            local deb=snowrace_${version}_$arch.deb
            [ -s "$work/$part/out/$deb" ] || die "the $arch package's build made no $deb"
            cp "$work/$part/out/$deb" "$dest/" || die "copying $deb failed"
            ;;
        esac
    done
    (cd "$dest" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort | xargs -d '\n' sha256sum) \
        > "$work/SHA256SUMS" || die "sha256sum failed"
    mv "$work/SHA256SUMS" "$dest/SHA256SUMS"
    rm -rf "$work"
}

# same_files A B [subset]: every file of A and of B equal, byte for byte
# (with subset: every file of B but SHA256SUMS, which then lists fewer);
# diffoscope shows what differs in a file that is not. Reads A and B only.
same_files() {
    local a=$1 b=$2 subset=${3:-} name status=0
    while read -r name; do
        if [ ! -f "$a/$name" ] || [ ! -f "$b/$name" ]; then
            echo "release.sh: $name is in only one of $a and $b" >&2
            status=1
        elif ! cmp -s "$a/$name" "$b/$name"; then
            echo "release.sh: $name differs between $a and $b:" >&2
            if command -v diffoscope > /dev/null; then
                diffoscope --text - --max-report-size 200000 "$a/$name" "$b/$name" | head -n 300 >&2 || true
            fi
            status=1
        fi
    done < <(if [ -n "$subset" ]; then
                 (cd "$b" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n')
             else
                 (cd "$a" && find . -maxdepth 1 -type f -printf '%f\n'; cd "$b" && find . -maxdepth 1 -type f -printf '%f\n')
             fi | sort -u)
    return $status
}

files=$run/files
build_release "$files" "$jobs" "$run/logs"
if $check; then
    echo "release.sh: building everything again to compare"
    build_release "$run/second" "$(( jobs > 2 ? jobs / 2 : jobs + 1 ))" "$run/logs/second"
    same_files "$files" "$run/second" || die "the second build differs from the first: the release is not reproducible"
fi
if [ -n "$compare" ]; then
    subset=""
    $only && subset=subset
    same_files "$compare" "$files" $subset || die "the build differs from $compare"
    finished=true
    compared=$(cd "$files" && if $only; then ls -I SHA256SUMS; else ls; fi | paste -sd, - | sed 's/,/, /g')
    echo "release.sh: identical to $compare, byte for byte: $compared (commit ${commit:0:12})"
    exit 0
fi

# The release appears whole or not at all: its files are copied into a
# folder of a temporary name beside it, renamed into place; an earlier
# release of that name is moved aside first and removed once it is replaced.
mkdir -p "$(dirname "$out")" || die "the release's folder $(dirname "$out") cannot be made"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
partial=$(mktemp -d "$(dirname "$out")/.$(basename "$out").partial.XXXXXX") \
    || die "no folder can be made beside $out"
chmod 755 "$partial"
cp "$files"/* "$partial/" || die "copying the release's files into $partial failed"
if [ -e "$out" ]; then
    earlier=$partial.earlier
    mv "$out" "$earlier" || die "moving the earlier $out aside failed"
fi
mv "$partial" "$out" || die "renaming $partial to $out failed"
partial=""
finished=true
echo "release.sh: $out (commit ${commit:0:12}, $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d))"
(cd "$out" && for file in *; do printf '  %-36s %10s bytes\n' "$file" "$(stat -c %s "$file")"; done)
