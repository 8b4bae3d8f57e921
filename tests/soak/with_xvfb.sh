#!/usr/bin/env bash
# Runs a command with a private virtual display: picks a free display number,
# waits (bounded) for the server, and stops it afterwards.
set -u
display=
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "with_xvfb: no free display number" >&2; exit 1; }
Xvfb ":${display}" -screen 0 640x480x16 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  kill -0 "$server" 2>/dev/null || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X${display}" ] || { echo "with_xvfb: Xvfb did not come up" >&2; exit 1; }
DISPLAY=":${display}" timeout 40 "$@"
