#!/usr/bin/env bash
# Builds Allegro 4.4 for 64-bit Windows, once, into BUILD_DIR/allegro (a
# static core library: lib/liballeg.a and include/), from Debian's source
# package allegro4.4.
#
#   allegro.sh BUILD_DIR             fetches the source with apt-get source
#   allegro.sh BUILD_DIR --from DIR  takes the .dsc and the upstream tarball
#                                    from DIR (fetched before) instead
#
# apt runs on a configuration of its own in BUILD_DIR/apt: deb-src lines made
# from this machine's own apt sources, its own lists and cache, the system's
# keyrings for the check of the archive's signature. The signed Sources index
# carries the .dsc's SHA-256, and the .dsc the upstream tarball's; both are
# checked here, since apt-get source also fails when the Debian packaging
# tarball (not needed: only the library's own source is built) cannot be had.
# The library is built in a scratch folder and renamed into place when it is
# complete, so a failed run leaves nothing that a later one takes as built.
# A missing or damaged source stops the script with a message saying which.
set -euo pipefail

PACKAGE=allegro4.4
UPSTREAM_VERSION=4.4.3.1
ORIG=${PACKAGE}_${UPSTREAM_VERSION}.orig.tar.gz
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

die() { echo "windows/allegro: $*" >&2; exit 1; }

[ $# -eq 1 ] || { [ $# -eq 3 ] && [ "$2" = --from ]; } || die "usage: allegro.sh BUILD_DIR [--from DIR]"
mkdir -p "$1"
build_dir=$(cd "$1" && pwd)
from=""
if [ $# -eq 3 ]; then
    from=$(cd "$3" 2> /dev/null && pwd) || die "$3: no such folder"
fi
prefix=$build_dir/allegro
# What the cached library was built from: the patches and the toolchain. A
# change to either builds it anew.
build_key=$(cd "$source_dir" && sha256sum scripts/windows/allegro-patches/*.patch cmake/windows/toolchain.cmake)
if [ -f "$prefix/lib/liballeg.a" ] && [ "$(cat "$prefix/build-key" 2> /dev/null)" = "$build_key" ]; then
    exit 0
fi

# deb-src lines for every deb source of this machine: one-line entries of
# sources.list and *.list, and deb822 stanzas of *.sources. A source's
# signed-by keyring is kept with it.
deb_src_lines() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush(   n, uris, suites, i, j, opts) {
                if (types ~ /(^| )deb( |$)/ && enabled != "no" && uri != "" && suite != "") {
                    opts = signed != "" ? "[signed-by=" signed "] " : ""
                    n = split(uri, uris, " "); m = split(suite, suites, " ")
                    for (i = 1; i <= n; i++)
                        for (j = 1; j <= m; j++)
                            print "deb-src " opts uris[i] " " suites[j] " " comps
                }
                types = uri = suite = comps = signed = enabled = ""
            }
            /^[[:space:]]*#/ { next }
            /^[[:space:]]*$/ { flush(); next }
            {
                key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^[[:space:]]+/, "")
                if (key == "types") types = $0
                else if (key == "uris") uri = $0
                else if (key == "suites") suite = $0
                else if (key == "components") comps = $0
                else if (key == "signed-by") signed = $0
                else if (key == "enabled") enabled = tolower($0)
            }
            END { flush() }' "$file"
    done
}

apt_dir=$build_dir/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache" -o Dir::State::status=/var/lib/dpkg/status
    -o APT::Sandbox::User=root)
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
deb_src_lines | sort -u > "$apt_dir/sources.list.new"
[ -s "$apt_dir/sources.list.new" ] || die "no deb line in /etc/apt/sources.list or /etc/apt/sources.list.d: no mirror to fetch $PACKAGE's source from"
mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
echo "windows/allegro: updating the source index of $(wc -l < "$apt_dir/sources.list") apt source(s)"
apt-get "${apt_options[@]}" -qq update || die "apt-get update failed: the signed Sources index could not be fetched"

# The .dsc's name and SHA-256 in the signed index.
index_entry=$(apt-cache "${apt_options[@]}" showsrc --only-source "$PACKAGE" 2> /dev/null \
    | awk '/^Version: / { v = $2 } /^Checksums-Sha256:/ { c = 1; next } /^[^ ]/ { c = 0 }
           c && $3 ~ /\.dsc$/ && v ~ /:'"$UPSTREAM_VERSION"'-/ { print $1, $3; exit }')
[ -n "$index_entry" ] || die "$PACKAGE $UPSTREAM_VERSION is not in the Sources index of this machine's apt sources"
read -r dsc_sum dsc_name <<< "$index_entry"

downloads=$build_dir/allegro-source
rm -rf "$downloads"
mkdir -p "$downloads"
if [ -n "$from" ]; then
    for file in "$dsc_name" "$ORIG"; do
        [ -f "$from/$file" ] && cp "$from/$file" "$downloads/"
    done
else
    # The Debian packaging tarball may not be served; apt then fails after
    # the two files needed here: its status is not the verdict, the checks are.
    (cd "$downloads" && apt-get "${apt_options[@]}" -qq source --download-only "$PACKAGE" > apt-source.log 2>&1) \
        || echo "windows/allegro: apt-get source reported a failure (the packaging tarball is not needed); checking the files it fetched"
fi

sha256_of() { sha256sum "$1" | cut -d' ' -f1; }
[ -f "$downloads/$dsc_name" ] || die "$dsc_name was not downloaded (missing)"
[ "$(sha256_of "$downloads/$dsc_name")" = "$dsc_sum" ] \
    || die "$dsc_name is damaged: its SHA-256 does not match the signed Sources index"
orig_sum=$(awk '/^Checksums-Sha256:/ { c = 1; next } /^[^ ]/ { c = 0 } c && $3 == "'"$ORIG"'" { print $1 }' \
    "$downloads/$dsc_name")
[ -n "$orig_sum" ] || die "$dsc_name lists no SHA-256 for $ORIG"
[ -f "$downloads/$ORIG" ] || die "$ORIG was not downloaded (missing)"
[ "$(sha256_of "$downloads/$ORIG")" = "$orig_sum" ] \
    || die "$ORIG is damaged: its SHA-256 does not match the Checksums-Sha256 line of $dsc_name"
echo "windows/allegro: $dsc_name and $ORIG match the signed index"

scratch=$(mktemp -d "$build_dir/.allegro-build.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
tar -xzf "$downloads/$ORIG" -C "$scratch" || die "$ORIG cannot be unpacked"
src=$scratch/allegro-$UPSTREAM_VERSION
[ -f "$src/CMakeLists.txt" ] || die "$ORIG does not hold allegro-$UPSTREAM_VERSION/CMakeLists.txt"
for patch in "$here"/allegro-patches/*.patch; do
    patch -d "$src" -p1 --quiet --forward < "$patch" || die "$(basename "$patch") does not apply to $ORIG"
done

# The core library alone, static, with mingw-w64's own DirectX headers. The
# install prefix is given: without one the library's MinGW branch picks /usr.
echo "windows/allegro: building the library (static, core only)"
cmake -S "$src" -B "$scratch/build" -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/windows/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$scratch/prefix" -DSHARED=OFF \
    -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF \
    -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF > "$scratch/configure.log" 2>&1 \
    || { tail -n 30 "$scratch/configure.log" >&2; die "configuring the library failed"; }
cmake --build "$scratch/build" -j"$(nproc)" > "$scratch/build.log" 2>&1 \
    || { tail -n 30 "$scratch/build.log" >&2; die "building the library failed"; }
cmake --install "$scratch/build" > /dev/null || die "installing the library into its scratch folder failed"
[ -f "$scratch/prefix/lib/liballeg.a" ] || die "the library's build made no liballeg.a"
printf '%s\n' "$build_key" > "$scratch/prefix/build-key"
rm -rf "$prefix"
mv "$scratch/prefix" "$prefix"
echo "windows/allegro: built into $prefix"
