#!/usr/bin/env bash
# Runs a command with a private virtual display: the server picks a free
# display number itself (-displayfd) and writes it once it accepts clients;
# every wait is bounded, and the server is stopped afterwards. -noreset keeps
# the server from resetting, and turning clients away, when one leaves.
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/with_xvfb.XXXXXX")
server=
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap stop EXIT
Xvfb -displayfd 3 -noreset -screen 0 640x480x16 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || { echo "with_xvfb: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "with_xvfb: Xvfb did not come up within 20 s" >&2; exit 1; }
DISPLAY=":$(tr -d '\n' <"$work/display")" timeout 40 "$@"
