#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build the
# game (and, with --test, to run every test). Runs apt-get through sudo when
# not root; does nothing when everything is there.
set -euo pipefail

packages=(build-essential cmake pkg-config liballegro4-dev)
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libbenchmark-dev libx11-dev xvfb xdotool x11-utils x11-apps imagemagick valgrind faketime)
  # clang and its sanitizer and libFuzzer runtimes, for the fuzzer and for the
  # second build that plays the recorded replays: Debian's default version.
  packages+=(clang libclang-rt-dev)
  # The sound heard through ALSA's file output, found by its waveform.
  packages+=(python3-numpy)
  # The package's tests: cpack's dependency list, lintian, the desktop's validators, the manual page's check.
  packages+=(dpkg-dev lintian appstream desktop-file-utils man-db)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
# Another install may hold dpkg's lock for a while; wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${sudo[@]}" "${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
