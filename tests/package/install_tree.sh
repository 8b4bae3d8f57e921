#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts there exactly the files of
# installed_files.txt (the program, its data, what the desktop reads), no
# tool, test, benchmark or replay runner; and the program is executable.
# Usage: install_tree.sh BUILD_DIR EXPECTED_LIST
set -euo pipefail
BUILD=$1 EXPECTED=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

cmake --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log"
(cd "$WORK/prefix" && find . \( -type f -o -type l \) | sed 's#^\./##' | LC_ALL=C sort) >"$WORK/installed.txt"
if ! diff -u "$EXPECTED" "$WORK/installed.txt"; then
  echo "FAIL: the install tree differs from $EXPECTED (- expected, + installed)" >&2
  exit 1
fi
[ -x "$WORK/prefix/games/snowrace" ] || { echo "FAIL: games/snowrace is not executable" >&2; exit 1; }
echo "PASS"
