#!/usr/bin/env bash
# The replay runner on other architectures, checked against amd64's logs.
#
#   cross_replay.sh build ARCH SOURCE_DIR BUILD_DIR BUILD_TYPE
#       builds the runner for ARCH (i386, arm64 or armhf; windows is built
#       by scripts/windows.sh and checked here, under Wine) with Debian's
#       cross compiler and the toolchain file of cmake/cross in BUILD_DIR,
#       and nothing else of the tree
#   cross_replay.sh record SOAK REPLAY OUT_DIR TICKS SEED...
#       records, for each SEED, TICKS ticks of the soak's generated input
#       (OUT_DIR/soak_SEED.input) and amd64's log of it (OUT_DIR/soak_SEED.log)
#   cross_replay.sh check ARCH RUNNER OUT_DIR INPUT...
#       plays each INPUT (its "# seed: N" line gives the seed) with the ARCH
#       runner against the log beside it (NAME.log for NAME.input), from the
#       top of the checkout; a divergence names the architecture, the case
#       and the first tick that differs, with the runner's report in OUT_DIR;
#       first it checks that the runner counts ticks past 32 bits
#
# build and check fail, naming what is missing, when the architecture's
# compiler, libraries or emulator are not installed.
set -euo pipefail

# Each run of the runner is bounded: the slowest, 30,000 ticks under
# emulation, takes about 75 s.
RUN_LIMIT=600

die() { echo "cross_replay: $*" >&2; exit 1; }

# Per architecture: Debian's cross compiler, its toolchain file (in
# cmake/cross), the multiarch folder of its libraries, its program loader
# and the emulator that runs it.
arch_facts() {
    case "$1" in
    i386)
        compiler=i686-linux-gnu-g++ compiler_package=g++-i686-linux-gnu
        toolchain=i686-linux-gnu.cmake multiarch=i386-linux-gnu loader=/lib/ld-linux.so.2
        emulator=qemu-i386 ;;
    arm64)
        compiler=aarch64-linux-gnu-g++ compiler_package=g++-aarch64-linux-gnu
        toolchain=aarch64-linux-gnu.cmake multiarch=aarch64-linux-gnu loader=/lib/ld-linux-aarch64.so.1
        emulator=qemu-aarch64 ;;
    armhf)
        compiler=arm-linux-gnueabihf-g++ compiler_package=g++-arm-linux-gnueabihf
        toolchain=arm-linux-gnueabihf.cmake multiarch=arm-linux-gnueabihf loader=/lib/ld-linux-armhf.so.3
        emulator=qemu-arm ;;
    windows)
        # Built by scripts/windows.sh; run under Wine in the prefix that
        # WINEPREFIX names.
        compiler=x86_64-w64-mingw32-g++-win32 compiler_package=g++-mingw-w64-x86-64-win32
        emulator=wine ;;
    *) die "unknown architecture '$1' (i386, arm64, armhf or windows)" ;;
    esac
}

# Every package that building (build) or running (run) for the architecture
# needs, each missing one named.
require_arch() {
    local arch=$1 use=$2 missing=()
    if [ "$arch" = windows ]; then
        command -v wine > /dev/null || die "windows: missing: wine, wine64 (wine); bash scripts/install-deps.sh --test installs them"
        [ -f "${WINEPREFIX:-}/system.reg" ] || die "windows: no Wine prefix at '${WINEPREFIX:-}' (WINEPREFIX)"
        return
    fi
    if [ "$use" = build ]; then
        command -v "$compiler" > /dev/null || missing+=("$compiler_package ($compiler)")
        command -v apt-get > /dev/null || missing+=("apt (apt-get, which fetches the target's Allegro headers)")
    fi
    [ -e "/usr/lib/$multiarch/liballeg.so.4.4" ] || missing+=("liballegro4.4:$arch (/usr/lib/$multiarch/liballeg.so.4.4)")
    [ -e "$loader" ] || missing+=("libc6:$arch ($loader)")
    if [ "$use" = run ] && [ "$arch" != i386 ]; then
        command -v "$emulator" > /dev/null || missing+=("qemu-user ($emulator)")
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        local list
        list=$(printf '%s, ' "${missing[@]}")
        die "$arch: missing ${list%, }; bash scripts/install-deps.sh --test installs them"
    fi
}

# How to start an ARCH program: i386 natively where the kernel runs 32-bit
# x86 programs, else, as arm64 and armhf always, under qemu-user. qemu's -L / takes
# the loader and the C library from the multiarch folders, where libc6:ARCH
# keeps them, so they are always one matching pair.
launcher() {
    local arch=$1 runner=$2
    launch=()
    if [ "$arch" = windows ]; then
        launch=(env WINEDEBUG=-all wine)
        return
    fi
    if [ "$arch" = i386 ]; then
        local status=0
        "$runner" > /dev/null 2>&1 || status=$?
        [ "$status" -eq 2 ] && return   # the runner's usage error: it ran
        echo "cross_replay: i386: this kernel does not run the 32-bit runner (status $status); using $emulator" >&2
    fi
    command -v "$emulator" > /dev/null || die "$arch: missing: qemu-user ($emulator)"
    launch=("$emulator" -L /)
}

build() {
    local arch=$1 source_dir=$2 build_dir=$3 build_type=$4
    arch_facts "$arch"
    require_arch "$arch" build
    # The test command's build turns warnings into errors; so does this one.
    # With the C++ runtime linked in, the runner needs no libstdc++6:ARCH
    # (i386 has none here).
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/cross/$toolchain" \
        -DCMAKE_BUILD_TYPE="$build_type" -DSNOWRACE_TESTS=OFF -DSNOWRACE_BENCH=OFF -DSNOWRACE_TOOLS=OFF \
        -DSNOWRACE_WERROR=ON -DSNOWRACE_HARDENED_PROGRAM=OFF "-DCMAKE_EXE_LINKER_FLAGS=-static-libstdc++ -static-libgcc" \
        > "$build_dir.configure.log" 2>&1 \
        || { cat "$build_dir.configure.log" >&2; die "$arch: configuring the cross build failed"; }
    cmake --build "$build_dir" --target replay -j2
}

# One seed's input and amd64's log of it.
record_seed() {
    local soak=$1 replay=$2 out_dir=$3 ticks=$4 seed=$5
    # With --counts the soak fails on a broken invariant only, not on the
    # rules that one short seed fires too seldom.
    timeout "$RUN_LIMIT" "$soak" --first-seed "$seed" --seeds 1 --ticks "$ticks" \
        --record "$out_dir/soak_$seed.input" --counts "$out_dir/soak_$seed.counts" > /dev/null \
        || die "the soak of seed $seed failed; its input cannot be recorded"
    timeout "$RUN_LIMIT" "$replay" "$seed" "$out_dir/soak_$seed.input" > "$out_dir/soak_$seed.log" \
        || die "amd64's replay of soak_$seed.input failed"
}

# The seeds side by side, so that the checks that wait for them start soon.
record() {
    local soak=$1 replay=$2 out_dir=$3 ticks=$4
    shift 4
    mkdir -p "$out_dir"
    local seed pids=() failed=0
    for seed in "$@"; do
        record_seed "$soak" "$replay" "$out_dir" "$ticks" "$seed" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    [ "$failed" -eq 0 ] || die "recording the long inputs failed"
}

# own_lines ARCH WINE_LINES: the lines of standard input, the standard
# error of ARCH's runner, that are the runner's own. The Windows runner's end
# in CR LF, and under Wine that stream also carries Wine's own lines
# ("wine: ...", as from the wineboot that the first program of a session
# starts when it sets the prefix up again), which are added to the file
# WINE_LINES instead.
own_lines() {
    if [ "$1" = windows ]; then
        tr -d '\r' | awk -v wine="$2" '/^wine: / { print >> wine; next } { print }'
    else
        cat
    fi
}

check() {
    local arch=$1 runner=$2 out_dir=$3
    shift 3
    arch_facts "$arch"
    require_arch "$arch" run
    [ -x "$runner" ] || die "$arch: $runner is missing: the cross build did not run"
    launcher "$arch" "$runner"
    mkdir -p "$out_dir"
    local input name seed report status failures=0 wine_lines="$out_dir/$arch.wine_lines.txt"
    rm -f "$wine_lines"
    # Counts past 32 bits: 215 runs of 10 million ticks are 2,150,000,000
    # ticks, which the range check names without playing them.
    local long="$out_dir/$arch.counts.input" said
    printf '10000000 - -\n%.0s' $(seq 215) > "$long"
    said=$(timeout "$RUN_LIMIT" "${launch[@]}" "$runner" --frames "$out_dir/$arch.counts" 1 "$long" 2150000001 2150000001 \
        2>&1 > /dev/null | own_lines "$arch" "$wine_lines") || true
    if [ "$said" = "replay: ticks 2150000001 to 2150000001 are outside the recording, which has ticks 0 to 2150000000" ]; then
        echo "$arch: counts past 32 bits hold"
    else
        echo "$arch: counts past 32 bits do not hold: $said"
        failures=$((failures + 1))
    fi
    for input in "$@"; do
        name=$(basename "$input" .input)
        # The ARCH runner's own reader gives the seed (or says what is wrong).
        seed=$(timeout "$RUN_LIMIT" "${launch[@]}" "$runner" --seed "$input") || die "$arch: no seed for $input"
        seed=${seed//$'\r'/}
        report="$out_dir/$arch.$name.txt"
        status=0
        timeout "$RUN_LIMIT" "${launch[@]}" "$runner" --expect "${input%.input}.log" "$seed" "$input" \
            > /dev/null 2> "$report.raw" || status=$?
        own_lines "$arch" "$wine_lines" < "$report.raw" > "$report" && rm -f "$report.raw"
        if [ "$status" -eq 0 ]; then
            echo "$arch: $name: the same as amd64"
        elif [ "$status" -eq 1 ] && head -n 1 "$report" | grep -q '^tick [0-9]* differs$'; then
            echo "$arch: $name: differs from amd64 from tick $(head -n 1 "$report" | cut -d' ' -f2)"
            sed -n '2,3p' "$report"
            echo "  (the state at that tick: $report)"
            failures=$((failures + 1))
        else
            echo "$arch: $name: the runner failed with status $status:"
            head -n 5 "$report"
            failures=$((failures + 1))
        fi
    done
    if [ -s "$wine_lines" ]; then
        echo "$arch: Wine's own lines beside the runner's, not compared:"
        sed 's/^/  /' "$wine_lines"
    fi
    [ "$failures" -eq 0 ] || die "$arch: $failures of $# cases differ from amd64"
}

mode=${1:-}
[ $# -gt 0 ] && shift
case "$mode" in
build) [ $# -eq 4 ] || die "usage: build ARCH SOURCE_DIR BUILD_DIR BUILD_TYPE"; build "$@" ;;
record) [ $# -ge 5 ] || die "usage: record SOAK REPLAY OUT_DIR TICKS SEED..."; record "$@" ;;
check) [ $# -ge 4 ] || die "usage: check ARCH RUNNER OUT_DIR INPUT..."; check "$@" ;;
*) die "usage: cross_replay.sh build|record|check ..." ;;
esac
