#!/usr/bin/env bash
# Makes every download of a release from the checkout's last commit, into
# release/VERSION/ (VERSION is the project version of CMakeLists.txt,
# REVISION the Debian revision of debian/changelog):
#     snowrace-VERSION.tar.gz                    the commit's source (git archive)
#     snowrace_VERSION.orig.tar.gz               the same bytes: the upstream tarball
#     snowrace_VERSION-REVISION.debian.tar.xz    of the Debian source package,
#     snowrace_VERSION-REVISION.dsc              with its debian/ and its .dsc
#     snowrace_VERSION-REVISION_amd64.deb        Debian and Ubuntu on a PC
#     snowrace_VERSION-REVISION_arm64.deb        Raspberry Pi 3, 4, 5, 64-bit system
#     snowrace_VERSION-REVISION_armhf.deb        Raspberry Pi 2 and later, 32-bit system
#     snowrace-dbgsym_VERSION-REVISION_ARCH.deb  each package's debugging symbols
#     snowrace_VERSION-REVISION_ARCH.buildinfo   what each package was built with
#     snowrace-VERSION-win64.zip                 Windows 10 and 11
#     snowrace-VERSION-win64-setup.exe           the same, as an installer
#     SHA256SUMS                                 the files' sums, for sha256sum -c
# The Debian files come from scripts/debian.sh: the source package from the
# release's own tarball (debian.sh --source-only), each architecture's
# packages built from it by sbuild in a clean chroot (the machine's own
# architecture's with its tests and autopkgtest, the others cross-built);
# the .dsc that each build made must be the source part's, byte for byte.
#
#   release.sh [--only PARTS] [--check] [--compare DIR] [--build-folder DIR]
#              [--out DIR] [--jobs N]
#
# --only PARTS      a comma-separated subset of: source (the tarball and
#                   the Debian source package), windows, deb-amd64,
#                   deb-arm64, deb-armhf (default: all); the files then go to
#                   release/VERSION-only/ unless --out says otherwise
# --check           builds everything twice, in folders of other names and
#                   with another job count, and publishes only if every file
#                   is the same (as --compare compares them); with the
#                   source part, reprotest then builds its .dsc twice more
#                   on this machine (the machine's packages for the
#                   chroot's, without the tests) under varied conditions
#                   and finds the packages the same
# --compare DIR     builds the files and compares each with DIR's (an
#                   earlier or downloaded release): says "identical", or
#                   names each file that differs and ends with status 1;
#                   it publishes nothing, and DIR and any earlier release
#                   stay as they were. Every file is compared byte for byte
#                   but a .buildinfo, which records its own build: its
#                   Build-Date line and the parallel=N of its
#                   DEB_BUILD_OPTIONS (the job count) are left out, all the
#                   rest of it compared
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
    || die "installing the build's packages failed (scripts/install-deps.sh --release): a package could not be fetched"

commit=$(git rev-parse --verify HEAD^{commit}) || die "the checkout has no commit"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
version=$(sed -n 's/^project(snowrace VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "CMakeLists.txt has no line 'project(snowrace VERSION ...)'"
# The Debian packages' version: VERSION and the Debian revision.
deb_version=$(dpkg-parsechangelog -l debian/changelog -S Version 2> /dev/null) \
    || die "debian/changelog cannot be read (dpkg-parsechangelog)"
[[ "$deb_version" == "$version"-* ]] || die "debian/changelog's version $deb_version is not of the project's version $version"
native=$(dpkg --print-architecture)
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
. "$script_dir/process_tree.sh"
# end_step: ends what is left of the step's process group (the build's
# make, compilers and scripts), asked with SIGTERM and, after 90 s (time
# for scripts/debian.sh to end sbuild, which removes its chroot), forced,
# with every process below it (sbuild's and the chroot's processes run in
# process groups of their own).
end_step() {
    [ -n "$step_pid" ] || return 0
    kill -TERM -- "-$step_pid" 2> /dev/null || true
    local tries=0
    while kill -0 -- "-$step_pid" 2> /dev/null; do
        tries=$((tries + 1))
        # shellcheck disable=SC2046 # the ids, one word each
        [ $tries -ne 900 ] || kill -KILL $(process_tree "$step_pid") -- "-$step_pid" 2> /dev/null || true
        [ $tries -lt 1000 ] || break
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
# in LOG; on failure, the logs of its build folder BUILD (its *.log files,
# sbuild's *.build and autopkgtest's output) are kept beside LOG (in LOG's
# name without .log), and one line names the step, its own last line and
# LOG (or the kept log that its last line names).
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
            mkdir -p "${log%.log}" \
                && (cd "$build" && find . -type f \( -name '*.log' -o -name '*.build' -o -path './autopkgtest-*' \) \
                    -exec cp --parents {} "${log%.log}/" \;) || true
        fi
        last=$(grep -v '^[[:space:]]*$' "$log" | tail -n 1)
        # A log of BUILD that the last line names is named where it is kept.
        [ ! -d "$build" ] || last=${last//"$build/"/"${log%.log}/"}
        if [[ "$last" =~ \(log:\ (.*)\)$ ]] && [ -s "${BASH_REMATCH[1]}" ]; then
            die "$name failed: $last"
        fi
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

    # same_dsc PART FILE: the source package's .dsc FILE that PART made
    # is the one the first of the parts made, byte for byte.
    local dsc_part="" dsc_file=$work/dsc
    same_dsc() {
        if [ -z "$dsc_part" ]; then
            cp "$2" "$dsc_file" || die "copying $2 failed"
            dsc_part=$1
        elif ! cmp -s "$2" "$dsc_file"; then
            die "the $1 part's snowrace_$deb_version.dsc is not the $dsc_part part's: the Debian source package is not the same in both"
        fi
    }

    local part tree file
    for part in "${parts[@]}"; do
        echo "release.sh: building $part ($version, ${commit:0:12})"
        case "$part" in
        source)
            tree=$(unpack "$work/source")
            cp "$tarball" "$dest/" || die "copying the source archive failed"
            step "the Debian source package (scripts/debian.sh --source-only)" "$logs/source.log" \
                "$work/source/debian.failed" \
                bash "$tree/scripts/debian.sh" --source-only --tarball "$tarball" --out "$work/source/debian"
            for file in "snowrace_$version.orig.tar.gz" "snowrace_$deb_version.debian.tar.xz" "snowrace_$deb_version.dsc"; do
                [ -s "$work/source/debian/$file" ] || die "the Debian source package has no $file"
                cp "$work/source/debian/$file" "$dest/" || die "copying $file failed"
            done
            cmp -s "$tarball" "$dest/snowrace_$version.orig.tar.gz" \
                || die "snowrace_$version.orig.tar.gz is not snowrace-$version.tar.gz byte for byte"
            same_dsc source "$dest/snowrace_$deb_version.dsc"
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
            # The release's own tarball is the upstream tarball; the
            # machine's architecture's package is tested installed
            # (autopkgtest), the others are cross-built, untested.
            local arch=${part#deb-}
            local debian=(--tarball "$tarball" --arch "$arch" --out "$work/$part/out" --jobs "$jobs")
            [ "$arch" = "$native" ] || debian+=(--no-autopkgtest)
            tree=$(unpack "$work/$part")
            [ -f "$tree/scripts/debian.sh" ] || die "the $arch package cannot be built: the commit has no scripts/debian.sh"
            step "the $arch package (scripts/debian.sh --arch $arch)" "$logs/$part.log" "$work/$part/out.failed" \
                bash "$tree/scripts/debian.sh" "${debian[@]}"
            for file in "snowrace_${deb_version}_$arch.deb" "snowrace-dbgsym_${deb_version}_$arch.deb" \
                "snowrace_${deb_version}_$arch.buildinfo"; do
                [ -s "$work/$part/out/$file" ] || die "the $arch package's build made no $file"
                cp "$work/$part/out/$file" "$dest/" || die "copying $file failed"
            done
            same_dsc "$part" "$work/$part/out/snowrace_$deb_version.dsc"
            ;;
        esac
    done
    (cd "$dest" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort | xargs -d '\n' sha256sum) \
        > "$work/SHA256SUMS" || die "sha256sum failed"
    mv "$work/SHA256SUMS" "$dest/SHA256SUMS"
    rm -rf "$work"
}

# build_record FILE: what FILE holds but the record of its own build in a
# .buildinfo (its Build-Date line, the parallel=N of DEB_BUILD_OPTIONS)
# and, in SHA256SUMS, the .buildinfo files' sums; any other file as it is.
build_record() {
    case "$1" in
    *.buildinfo) sed -e '/^Build-Date: /d' -e '/^ DEB_BUILD_OPTIONS=/s/\bparallel=[0-9]*/parallel=N/' "$1" ;;
    */SHA256SUMS) grep -v '\.buildinfo$' "$1" || true ;;
    *) cat "$1" ;;
    esac
}
# but_line FILES [subset]: what same_files left out of the comparison of
# the folder FILES (with subset: SHA256SUMS was not compared), for its
# "byte for byte" line.
but_line() {
    [ -n "$(find "$1" -maxdepth 1 -name '*.buildinfo')" ] || return 0
    printf ' (the .buildinfo files but for the date and job count of their build'
    if [ -n "${2:-}" ]; then printf ')'; else printf ', SHA256SUMS but for their sums)'; fi
}
# same_files A B [subset]: every file of A and of B equal, byte for byte but
# for what build_record leaves out (with subset: every file of B but
# SHA256SUMS, which then lists fewer); diffoscope shows what differs in a
# file that is not (diff, in a .buildinfo or SHA256SUMS). Reads A and B
# only.
same_files() {
    local a=$1 b=$2 subset=${3:-} name status=0
    while read -r name; do
        if [ ! -f "$a/$name" ] || [ ! -f "$b/$name" ]; then
            echo "release.sh: $name is in only one of $a and $b" >&2
            status=1
        elif cmp -s "$a/$name" "$b/$name"; then
            :
        elif [[ "$name" == *.buildinfo || "$name" == SHA256SUMS ]]; then
            if ! cmp -s <(build_record "$a/$name") <(build_record "$b/$name"); then
                echo "release.sh: $name differs between $a and $b (beyond the date and job count of a build):" >&2
                diff -u --label "$a/$name" --label "$b/$name" <(build_record "$a/$name") <(build_record "$b/$name") \
                    | head -n 300 >&2 || true
                status=1
            fi
        else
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
    echo "release.sh: the second build is the first's, byte for byte$(but_line "$files"): $(cd "$files" && ls | paste -sd, - | sed 's/,/, /g')"
    # The chroot builds differ in their folders and job count alone:
    # reprotest builds the source package twice more, on this machine, under
    # other conditions (time, time zone, locale, umask, environment, build
    # path, file order, kernel name, CPU count, home folder, exec path), the
    # machine's packages standing in for the chroot's, without the tests.
    if [[ " ${parts[*]} " == *" source "* ]]; then
        echo "release.sh: building snowrace_$deb_version.dsc twice more with reprotest, under varied conditions"
        mkdir "$run/reprotest"
        step "reprotest on snowrace_$deb_version.dsc" "$run/logs/reprotest.log" "$run/reprotest" \
            env DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck \
            reprotest --vary=-user_group,-domain_host --store-dir="$run/reprotest/store" \
            "$files/snowrace_$deb_version.dsc" -- null
        echo "release.sh: reprotest built the same packages twice"
    fi
fi
if [ -n "$compare" ]; then
    subset=""
    $only && subset=subset
    same_files "$compare" "$files" $subset || die "the build differs from $compare"
    finished=true
    compared=$(cd "$files" && if $only; then ls -I SHA256SUMS; else ls; fi | paste -sd, - | sed 's/,/, /g')
    echo "release.sh: identical to $compare, byte for byte$(but_line "$files" $subset): $compared (commit ${commit:0:12})"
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
(cd "$out" && for file in *; do printf '  %-42s %10s bytes\n' "$file" "$(stat -c %s "$file")"; done)
