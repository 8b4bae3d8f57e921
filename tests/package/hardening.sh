#!/usr/bin/env bash
# The program in the package is stripped as Debian's packages are, its
# debug information is the one of the -dbgsym package (by its build id),
# and hardening-check passes on it as installed (unpacked from the
# package). Two of its findings need not mean a missing flag, and
# each is let pass only where its cause is shown:
# - "Fortify Source functions: no, only unprotected functions found" where
#   the program's debug information names glibc's fortified headers (the
#   calls' sizes are then either proven in bounds or unknowable, see
#   debian/snowrace.lintian-overrides);
# - "Control flow integrity: no" where the C library's start files carry no
#   IBT and SHSTK property, so that the linker marks no program with them,
#   and on ARM, whose marks hardening-check does not know: there the
#   program carries arm64's BTI mark wherever the start files carry it.
# The compiler switches (the debug information records them) hold
# the protections that leave no mark of their own and the game's
# floating-point flags: those that dpkg-buildflags gives ARCH, with the
# stack-clash and branch protections of later dpkg versions (no
# -fcf-protection on ARM, which has none).
# Usage: hardening.sh DEB DBGSYM_DEB ARCH
set -uo pipefail
DEB=$1 DBGSYM=$2 ARCH=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-hardening.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

command -v hardening-check >/dev/null || { echo "FAIL: hardening-check (devscripts) is not installed" >&2; exit 1; }
dpkg-deb -x "$DEB" "$WORK/root" || { echo "FAIL: dpkg-deb -x $DEB" >&2; exit 1; }
dpkg-deb -x "$DBGSYM" "$WORK/debug" || { echo "FAIL: dpkg-deb -x $DBGSYM" >&2; exit 1; }
program=$WORK/root/usr/games/snowrace
build_id() { readelf -n "$1" | sed -n 's/^ *Build ID: //p'; }
id=$(build_id "$program")
[ -n "$id" ] || { echo "FAIL: the installed program has no build id" >&2; exit 1; }
BUILT=$WORK/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
[ -f "$BUILT" ] || { echo "FAIL: $(basename "$DBGSYM") has no debug file for the build id $id" >&2; exit 1; }
[ "$(build_id "$BUILT")" = "$id" ] || fail "the debug file $BUILT is not of the installed program"

sections=$(readelf -SW "$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p')
for unwanted in .comment .note .symtab .debug_info; do
  grep -qx -- "$unwanted" <<<"$sections" && fail "the installed program keeps its $unwanted section"
done

# Per architecture: its machine in the ELF header, its compiler (whose start
# files the linker put in the program), the control-flow mark the linker
# sets and the switches beyond the common ones.
wanted=(-O2 -fstack-protector-strong -fstack-clash-protection -ffp-contract=off)
case $ARCH in
  amd64) machine="Advanced Micro Devices X86-64" compiler=x86_64-linux-gnu-g++ mark="x86 feature: IBT, SHSTK"
    wanted+=(-fcf-protection) ;;
  i386) machine="Intel 80386" compiler=i686-linux-gnu-g++ mark="x86 feature: IBT, SHSTK"
    wanted+=(-fcf-protection -msse2 -mfpmath=sse) ;;
  arm64) machine="AArch64" compiler=aarch64-linux-gnu-g++ mark="AArch64 feature: BTI"
    wanted+=(-mbranch-protection=standard) ;;
  armhf) machine="ARM" compiler=arm-linux-gnueabihf-g++ mark="" ;;
  *) echo "FAIL: unknown architecture $ARCH" >&2; exit 1 ;;
esac
[ "$(readelf -h "$program" | sed -n 's/^ *Machine: *//p')" = "$machine" ] ||
  fail "the installed program is not for $ARCH: $(readelf -h "$program" | grep Machine:)"

# The line tables name the headers (in .debug_line_str, or on armhf inline).
fortified=$(readelf --debug-dump=rawline "$BUILT" 2>/dev/null | grep -c 'string_fortified\.h')
start_files=$("$compiler" -print-file-name=Scrt1.o)
[ -f "$start_files" ] || fail "no start files of $compiler: is its cross compiler installed?"
start_files_marked=no
[ -n "$mark" ] && readelf -n "$start_files" | grep -q "$mark" && start_files_marked=yes
if [ "$start_files_marked" = yes ]; then
  readelf -n "$program" | grep -q "$mark" || fail "the start files carry \"$mark\" but the program does not"
fi
[ "$fortified" -gt 0 ] || fail "the build includes none of glibc's fortified headers"
# hardening-check disassembles with objdump: for another architecture, its
# binutils' own.
mkdir -p "$WORK/bin"
ln -s "$(command -v "${compiler%-g++}-objdump")" "$WORK/bin/objdump" || fail "no ${compiler%-g++}-objdump"
PATH=$WORK/bin:$PATH
report=$(hardening-check "$program")
echo "$report"
options=()
if grep -qx " Fortify Source functions: no, only unprotected functions found!" <<<"$report" && [ "$fortified" -gt 0 ]; then
  options+=(--nofortify)
fi
if grep -qx " Control flow integrity: no, not found!" <<<"$report"; then
  case $ARCH in
    amd64 | i386) [ "$start_files_marked" = no ] && options+=(--nocfprotection) ;;
    *) options+=(--nocfprotection) ;;
  esac
fi
hardening-check --quiet "${options[@]}" "$program" >/dev/null ||
  fail "hardening-check ${options[*]} fails on the installed program"

# Every C++ unit of the program, by the switches it was compiled with.
producers=$(readelf --debug-dump=info "$BUILT" 2>/dev/null | sed -n 's/.*DW_AT_producer.*: \(GNU C++.*\)/\1/p' | sort -u)
[ -n "$producers" ] || fail "$BUILT has no debug information on its compiler switches"
while IFS= read -r switches; do
  for switch in "${wanted[@]}"; do
    [[ " $switches " == *" $switch"[\ =]* ]] || fail "a unit of the build is compiled without $switch: $switches"
  done
  case $ARCH in
    arm64 | armhf) [[ " $switches " == *" -fcf-protection"* ]] && fail "an ARM unit is compiled with -fcf-protection: $switches" ;;
  esac
done <<<"$producers"

[ "$failures" = 0 ] || exit 1
echo "PASS"
