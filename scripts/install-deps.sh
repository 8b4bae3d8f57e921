#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build the
# game (with --windows, to build it for Windows too; with --release, to make
# every download of a release: the Windows build and the Debian packages of
# each architecture; with --test, to run every test, the Windows ones
# included). Runs apt-get through sudo when
# not root; does nothing when everything is there.
set -euo pipefail

packages=(build-essential cmake pkg-config liballegro4-dev)
cross_packages=()
# The Windows build (scripts/windows.sh) and its tests under Wine: mingw-w64's
# compiler of the win32 thread model (the library's DirectX port makes Windows
# threads itself; no pthread runtime to link), windres, apt-get source's
# unpacking tools, patch, Python for the icon, NSIS for the installer, Wine
# to run both on a virtual X screen; SDL2, through which Wine's joystick
# driver host reads a pad (the Wine package only recommends it).
windows_packages=(g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 dpkg-dev patch python3 nsis wine wine64 xvfb
  libsdl2-2.0-0)
if [ "${1:-}" = "--windows" ]; then
  packages+=("${windows_packages[@]}")
fi
# The Debian packages (scripts/debian.sh): the source package's tools,
# lintian, and sbuild with mmdebstrap's chroot in a user namespace
# (uidmap), where the compilers of every architecture are installed.
debian_packages=(git dpkg-dev lintian sbuild mmdebstrap uidmap)
# A release (scripts/release.sh): the Windows build, the Debian packages
# with autopkgtest, and for --check diffoscope and reprotest, with the
# Debian package's build packages (reprotest builds it on this machine) and
# the tools of its variations; each one is needed, so a failed install
# stops the script.
if [ "${1:-}" = "--release" ]; then
  packages+=("${windows_packages[@]}" "${debian_packages[@]}" autopkgtest diffoscope-minimal
    reprotest disorderfs faketime debhelper libx11-dev libxxf86vm-dev)
fi
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libbenchmark-dev libx11-dev xvfb xdotool x11-utils x11-apps imagemagick valgrind faketime)
  # clang and its sanitizer and libFuzzer runtimes, for the fuzzer and for the
  # second build that plays the recorded replays: Debian's default version.
  packages+=(clang libclang-rt-dev)
  # The layout check (tools/format.sh): the style is clang-format 14's; its
  # test makes git checkouts of its own.
  packages+=(clang-format-14 git)
  # The sound heard through ALSA's file output, found by its waveform.
  packages+=(python3-numpy)
  # A real mode switch: Xorg with the dummy video driver, and xvidtune to read the mode.
  packages+=(xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils)
  # Wayland desktops: weston (with its key-logging client), GNOME's mutter and
  # KDE's kwin, each with Xwayland and a session bus; and a window manager
  # with a compositor on Xorg.
  packages+=(weston mutter kwin-wayland xwayland dbus-daemon xfwm4)
  # The package's tests: the packages' builds, the desktop's validators, the manual page's check.
  packages+=("${debian_packages[@]}" appstream desktop-file-utils man-db)
  # hardening-check, on the program in the package.
  packages+=(devscripts)
  # The release's reproducibility test shows what differs between two builds.
  packages+=(diffoscope-minimal)
  # The replay runner built for i386 and for arm64 (tests/cross): Debian's
  # cross compilers, qemu-user for arm64 and each architecture's Allegro from
  # Debian's multiarch. Installed one architecture at a time, after the rest,
  # so that one that cannot be had leaves the other tests to run; its tests
  # then fail, naming what is missing.
  # The Raspberry Pi packages (arm64, armhf) are played under qemu-user
  # with the target's libraries, and checked with its cross binutils.
  cross_packages=("g++-i686-linux-gnu liballegro4.4:i386"
    "g++-aarch64-linux-gnu qemu-user liballegro4.4:arm64 libstdc++6:arm64"
    "g++-arm-linux-gnueabihf qemu-user liballegro4.4:armhf libstdc++6:armhf")
  # The Windows tests (label windows) are registered when these are there.
  cross_packages+=("${windows_packages[*]}")
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
cross_missing=()
for group in "${cross_packages[@]}"; do
  for p in $group; do installed "$p" || { cross_missing+=("$group"); break; }; done
done
[ ${#missing[@]} -eq 0 ] && [ ${#cross_missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another install may hold dpkg's lock for a while; wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=600)
# dpkg takes packages of another architecture only once it knows that one.
for group in "${missing[@]}" "${cross_missing[@]}"; do
  for arch in $(echo "$group" | grep -o ':[a-z0-9]*' | tr -d :); do
    dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo[@]}" dpkg --add-architecture "$arch"
  done
done
"${sudo[@]}" "${apt[@]}" update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
for group in "${cross_missing[@]}"; do
  echo "Installing: $group"
  # shellcheck disable=SC2086 # a group is a list of names
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends $group \
    || echo "install-deps: could not install $group: the tests that need it (replay.cross_* of that architecture, or the windows label) fail or are not registered" >&2
done
