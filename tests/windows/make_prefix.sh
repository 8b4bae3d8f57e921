#!/usr/bin/env bash
# Makes the Wine prefix PREFIX that the Windows tests share, once: Wine's
# first start, bounded, with an X server already running (a prefix first
# made without a display cannot set a full-screen mode later). It is made
# under a scratch name and renamed into place when complete, so a failed or
# cut start leaves nothing a later run takes as made.
# A prefix made before is taken as made while a start would find nothing in
# it to set up again: the Wine that made it and the update stamp that Wine
# wrote then are written in its .complete. Any Wine start (its wineboot) sets
# the prefix up again when wine.inf's time is not the one that stamp holds,
# as after an upgrade of Wine or a start that read another time, and writes
# its own "wine: ..." lines on that program's standard error in the middle
# of a test; such a prefix is made again here instead.
set -euo pipefail
PREFIX=$1
die() { echo "make_prefix: $*" >&2; exit 1; }
command -v wine > /dev/null || die "wine is missing: bash scripts/install-deps.sh --test installs it"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
made_with() {
  echo "$(wine --version), update stamp $(tr -d '\n' < "$1/.update-timestamp")"
}
if [ -f "$PREFIX/.complete" ]; then
  [ -f "$PREFIX/.update-timestamp" ] && [ "$(made_with "$PREFIX")" = "$(cat "$PREFIX/.complete")" ] && exit 0
  echo "make_prefix: $PREFIX was made as '$(cat "$PREFIX/.complete")'" \
    "and is now '$(made_with "$PREFIX" 2>/dev/null)': making it again"
fi
mkdir -p "$(dirname "$PREFIX")"
scratch=$(mktemp -d "$PREFIX.partial.XXXXXX")
export WINEPREFIX=$scratch
xvfb_pid=
finish() {
  timeout 30 wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT
Xvfb -displayfd 3 -screen 0 640x480x16 -nolisten tcp -noreset 3>"$scratch.display" >"$scratch.xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch.display" ] && break
  sleep 0.1
done
[ -s "$scratch.display" ] || die "Xvfb did not start: $(cat "$scratch.xvfb.log")"
export DISPLAY=":$(tr -d '\n' < "$scratch.display")"
rm -f "$scratch.display" "$scratch.xvfb.log"
timeout 600 wine wineboot --init > "$scratch.log" 2>&1 || { cat "$scratch.log" >&2; die "Wine's first start failed or took over 600 s"; }
# wineboot returns before the last of its programs has ended.
timeout 120 wineserver -w || die "Wine's first start did not settle within 120 s"
[ -f "$scratch/system.reg" ] || die "Wine's first start made no registry"
[ -s "$scratch/.update-timestamp" ] || die "Wine's first start wrote no update stamp"
rm -f "$scratch.log"
made_with "$scratch" > "$scratch/.complete"
rm -rf "$PREFIX"
mv "$scratch" "$PREFIX"
echo "make_prefix: $PREFIX"
