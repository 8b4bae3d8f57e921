#!/usr/bin/env bash
# The include graph between the game's subsystems: one line per header that a
# folder of src/ includes from another folder, with the files that include
# it, e.g.
#   world -> presentation/field_image.h    round.cpp tick.cpp
# Includes within a folder and the library's headers are left out.
# Usage: bash tools/include_graph.sh [source-root]   (default: src, from the
# checkout this script lies in)
set -euo pipefail
root=${1:-"$(dirname "$0")/../src"}
cd "$root"
grep -H '^#include "' */*.h */*.cpp | sort |
  awk -F'"' '{
      split($1, at, "/"); from = at[1]; file = substr($1, length(from) + 2); sub(/:.*/, "", file)
      header = $2; split(header, to, "/")
      if (to[1] == from) next
      files[from " -> " header] = files[from " -> " header] " " file
    }
    END { for (key in files) printf "%-40s%s\n", key, files[key] }' | sort
