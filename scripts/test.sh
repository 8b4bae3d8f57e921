#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools, tests and benchmarks,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
# The options are given again: scripts/play.sh configures the same build folder
# with them off, and CMake's cache would keep them so. Warnings fail this
# build; a player's build (play.sh) only shows them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNOWRACE_TESTS=ON -DSNOWRACE_BENCH=ON -DSNOWRACE_TOOLS=ON \
  -DSNOWRACE_WERROR=ON
cmake --build build -j"$(nproc)"
# Every test carries one of the labels that `ctest -L` selects by.
if ctest --test-dir build -N -LE '^(unit|package|replay|soak|e2e|fuzz|windows)$' | grep -E '^ *Test +#'; then
  echo "test.sh: the tests above have none of the labels unit, package, replay, soak, e2e, fuzz, windows" >&2
  exit 1
fi
ctest --test-dir build --output-on-failure --no-tests=error --timeout 600 -j"$(nproc)"
