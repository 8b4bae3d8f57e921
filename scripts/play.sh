#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the checkout,
# which holds gfx/ and sfx/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSNOWRACE_TESTS=OFF -DSNOWRACE_BENCH=OFF -DSNOWRACE_TOOLS=OFF \
  -DSNOWRACE_WERROR=OFF
cmake --build build --target snowrace -j"$(nproc)"
exec ./build/snowrace
