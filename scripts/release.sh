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
# --compare DIR     publishes only if every file equals the one in DIR (an
#                   earlier or downloaded release)
# --build-folder D  where the builds run (default: build-release/); each run
#                   takes a new folder in it, removed once the run succeeds
# --out DIR         the release's folder (default: release/VERSION/)
# --jobs N          build jobs (default: nproc, at most 8); the files do not
#                   depend on it
#
# It installs what is missing (scripts/install-deps.sh --release), refuses a
# checkout with uncommitted changes, and builds the commit alone: the
# tarball is made first with git archive and every part is built from a
# fresh copy of it, without .git, never from an earlier build's files.
# SOURCE_DATE_EPOCH is the commit's time for the whole build, so the same
# commit gives the same bytes wherever and by whomever it is built. The
# files are gathered in a folder of a temporary name that is renamed into
# place once all of them and SHA256SUMS are there: a failed step stops the
# script with one line naming it, and leaves no release folder behind.
set -euo pipefail
script_dir=$(cd "$(dirname "$0")" && pwd)
top=$(git -C "$script_dir" rev-parse --show-toplevel 2> /dev/null) \
    || { echo "release.sh: $script_dir/.. is not a git checkout: a release is made from a commit" >&2; exit 1; }
cd "$top"

ALL_PARTS=(source windows deb-amd64 deb-arm64 deb-armhf)
die() { echo "release.sh: $*" >&2; exit 1; }
usage() { echo "usage: release.sh [--only PARTS] [--check] [--compare DIR] [--build-folder DIR] [--out DIR] [--jobs N]" >&2; exit 2; }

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
    --compare) [ $# -ge 2 ] || usage; compare=$(cd "$2" 2> /dev/null && pwd) || die "--compare: $2: no such folder"; shift ;;
    --build-folder) [ $# -ge 2 ] || usage; build_root=$2; shift ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift ;;
    --jobs) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift ;;
    *) usage ;;
    esac
    shift
done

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
if [ -z "$out" ]; then
    out=$top/release/$version
    $only && out=$top/release/$version-only
fi
mkdir -p "$(dirname "$out")" "$build_root"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
build_root=$(cd "$build_root" && pwd)

# Nothing of the builder's machine but its packages reaches the files: the
# variables that the tools read are fixed here.
export SOURCE_DATE_EPOCH LC_ALL=C TZ=UTC
unset LANG LANGUAGE
umask 022

run=$(mktemp -d "$build_root/run.XXXXXX")
partial=$(mktemp -d "$(dirname "$out")/.$(basename "$out").partial.XXXXXX")
chmod 755 "$partial"
finished=false
# A failed run keeps its logs (named in the failure's line); the partial
# release goes in any case.
trap 'rm -rf "$partial"; if $finished; then rm -rf "$run"; fi' EXIT

# step NAME LOG COMMAND...: runs a step with its output in LOG; on failure,
# one line naming the step and the step's own last line.
step() {
    local name=$1 log=$2
    shift 2
    if ! "$@" > "$log" 2>&1; then
        local last
        last=$(grep -v '^[[:space:]]*$' "$log" | tail -n 1)
        die "$name failed: ${last:-no output} (log: $log)"
    fi
}

# build_release DEST JOBS: every part of the commit into DEST.
build_release() {
    local dest=$1 jobs=$2 work
    export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
    work=$(mktemp -d "$run/build.XXXXXX")
    mkdir -p "$work/logs"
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
            cp "$tarball" "$dest/"
            ;;
        windows)
            tree=$(unpack "$work/windows")
            step "the Windows build (scripts/windows.sh)" "$work/logs/windows.log" \
                bash "$tree/scripts/windows.sh" --jobs "$jobs"
            local file
            for file in "snowrace-$version-win64.zip" "snowrace-$version-win64-setup.exe"; do
                [ -s "$tree/build-windows/dist/$file" ] || die "the Windows build made no $file"
                cp "$tree/build-windows/dist/$file" "$dest/"
            done
            ;;
        deb-*)
            local arch=${part#deb-}
            tree=$(unpack "$work/$part")
            [ -f "$tree/scripts/deb.sh" ] || die "the $arch package cannot be built: the commit has no scripts/deb.sh"
            mkdir -p "$work/$part/out"
            step "the $arch package (scripts/deb.sh $arch)" "$work/logs/$part.log" \
                bash "$tree/scripts/deb.sh" "$arch" "$work/$part/out" "$work/$part/build"
            local deb=snowrace_${version}_$arch.deb
            [ -s "$work/$part/out/$deb" ] || die "the $arch package's build made no $deb"
            cp "$work/$part/out/$deb" "$dest/"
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
# diffoscope shows what differs in a file that is not.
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

build_release "$partial" "$jobs"
if $check; then
    echo "release.sh: building everything again to compare"
    second=$run/second
    mkdir -p "$second"
    build_release "$second" "$(( jobs > 2 ? jobs / 2 : jobs + 1 ))"
    same_files "$partial" "$second" || die "the second build differs from the first: the release is not reproducible"
fi
if [ -n "$compare" ]; then
    subset=""
    $only && subset=subset
    same_files "$compare" "$partial" $subset || die "the build differs from $compare"
fi

rm -rf "$out"
mv "$partial" "$out"
finished=true
echo "release.sh: $out (commit ${commit:0:12}, $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d))"
(cd "$out" && for file in $(ls); do printf '  %-36s %10s bytes\n' "$file" "$(stat -c %s "$file")"; done)
