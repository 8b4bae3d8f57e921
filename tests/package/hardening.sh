#!/usr/bin/env bash
# The program in the package is the hardened build's, stripped as Debian's
# packages are, and hardening-check passes on it as installed (unpacked from
# the package). Two of its findings need not mean a missing flag, and
# each is let pass only where its cause is shown:
# - "Fortify Source functions: no, only unprotected functions found" where
#   the build's debug information names glibc's fortified headers (the
#   calls' sizes are then either proven in bounds or unknowable, see
#   desktop/lintian-overrides);
# - "Control flow integrity: no" where the C library's start files carry no
#   IBT and SHSTK property, so that the linker marks no program with them.
# The build's compiler switches (its debug information records them) hold
# the protections that leave no mark of their own and the game's
# floating-point flags.
# Usage: hardening.sh DEB HARDENED_PROGRAM
set -uo pipefail
DEB=$1 BUILT=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-hardening.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ -f "$BUILT" ] || { echo "FAIL: no hardened build at $BUILT: is dpkg-buildflags (dpkg-dev) installed?" >&2; exit 1; }
command -v hardening-check >/dev/null || { echo "FAIL: hardening-check (devscripts) is not installed" >&2; exit 1; }
dpkg-deb -x "$DEB" "$WORK/root" || { echo "FAIL: dpkg-deb -x $DEB" >&2; exit 1; }
program=$WORK/root/usr/games/snowrace
build_id() { readelf -n "$1" | sed -n 's/^ *Build ID: //p'; }
[ -n "$(build_id "$program")" ] || fail "the installed program has no build id"
[ "$(build_id "$program")" = "$(build_id "$BUILT")" ] || fail "the installed program is not $BUILT"

sections=$(readelf -SW "$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p')
for unwanted in .comment .note .symtab .debug_info; do
  grep -qx -- "$unwanted" <<<"$sections" && fail "the installed program keeps its $unwanted section"
done

architecture=$(dpkg --print-architecture)
fortified=$(readelf --string-dump=.debug_line_str "$BUILT" 2>/dev/null | grep -c 'string_fortified\.h')
start_files_marked=no
case $architecture in
  amd64 | i386)
    readelf -n "$(c++ -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK' && start_files_marked=yes ;;
esac
[ "$fortified" -gt 0 ] || fail "the build includes none of glibc's fortified headers"
report=$(hardening-check "$program")
echo "$report"
options=()
if grep -qx " Fortify Source functions: no, only unprotected functions found!" <<<"$report" && [ "$fortified" -gt 0 ]; then
  options+=(--nofortify)
fi
if grep -qx " Control flow integrity: no, not found!" <<<"$report" && [ "$start_files_marked" = no ]; then
  options+=(--nocfprotection)
fi
hardening-check --quiet "${options[@]}" "$program" >/dev/null ||
  fail "hardening-check ${options[*]} fails on the installed program"

# Every C++ unit of the program, by the switches it was compiled with.
producers=$(readelf --debug-dump=info "$BUILT" 2>/dev/null | sed -n 's/.*DW_AT_producer.*: \(GNU C++.*\)/\1/p' | sort -u)
[ -n "$producers" ] || fail "$BUILT has no debug information on its compiler switches"
wanted=(-O2 -fstack-protector-strong -fstack-clash-protection -ffp-contract=off)
case $architecture in
  amd64) wanted+=(-fcf-protection) ;;
  i386) wanted+=(-fcf-protection -msse2 -mfpmath=sse) ;;
esac
while IFS= read -r switches; do
  for switch in "${wanted[@]}"; do
    [[ " $switches " == *" $switch"[\ =]* ]] || fail "a unit of the build is compiled without $switch: $switches"
  done
done <<<"$producers"

[ "$failures" = 0 ] || exit 1
echo "PASS"
