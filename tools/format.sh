#!/usr/bin/env bash
# Formats the tree's C++ sources in the style of .clang-format, or, with
# --check, changes nothing and fails naming every file whose layout differs
# from that style, with the change the formatting would make.
#
#   bash tools/format.sh            formats every file in place
#   bash tools/format.sh --check    the unit test unit.format runs this
#
# The files: every .cpp and .h under the source folders below that git
# tracks, or would track once added (ignored ones, such as build folders,
# are left out); in a copy of the tree that is no git checkout, every such
# file there. No C++ source in them is generated or imported: the one file
# in C syntax that tools/artgen writes, desktop/snowrace.xpm, lies outside.
#
# The style is clang-format 14's (Debian 12's): another version lays out
# some lines differently, so the script stops if it finds only another one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
cd "$root"

FOLDERS=(src replay tests bench fuzz tools)
EXTENSIONS=(cpp h)
STYLE="--style=file:$root/.clang-format"

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: bash tools/format.sh [--check]" >&2; exit 2 ;;
esac

formatter=""
for name in clang-format-14 clang-format; do
  if command -v "$name" > /dev/null; then formatter="$name"; break; fi
done
if [ -z "$formatter" ]; then
  echo "format.sh: clang-format is missing (bash scripts/install-deps.sh --test installs it)" >&2
  exit 1
fi
version="$("$formatter" --version)"
if ! [[ "$version" =~ version\ 14\. ]]; then
  echo "format.sh: the style is clang-format 14's, and $formatter is: $version" >&2
  exit 1
fi

# Prints the files, NUL-separated, in a stable order.
list_files() {
  local patterns=() find_names=() folder extension
  for folder in "${FOLDERS[@]}"; do
    for extension in "${EXTENSIONS[@]}"; do patterns+=("$folder/*.$extension"); done
  done
  for extension in "${EXTENSIONS[@]}"; do find_names+=(-o -name "*.$extension"); done
  if [ "$(git rev-parse --show-toplevel 2> /dev/null)" = "$root" ]; then
    git ls-files -z --cached --others --exclude-standard -- "${patterns[@]}"
  else
    local present=()
    for folder in "${FOLDERS[@]}"; do
      if [ -d "$folder" ]; then present+=("$folder"); fi
    done
    if [ ${#present[@]} -gt 0 ]; then find "${present[@]}" -type f \( "${find_names[@]:1}" \) -print0; fi
  fi | sort -z | while IFS= read -r -d '' file; do
    # A tracked file deleted in the work tree is no longer there to format.
    if [ -f "$file" ]; then printf '%s\0' "$file"; fi
  done
}

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(list_files)
if [ ${#files[@]} -eq 0 ]; then
  echo "format.sh: found no C++ files under ${FOLDERS[*]}" >&2
  exit 1
fi

if ! $check; then
  # clang-format writes each changed file whole under a new name and renames it.
  "$formatter" "$STYLE" -i -- "${files[@]}"
  exit 0
fi

# One run over every file: each place that differs is one line
# "FILE:LINE:COLUMN: error: code should be clang-formatted [...]".
status=0
report="$("$formatter" "$STYLE" --dry-run --Werror -- "${files[@]}" 2>&1 > /dev/null)" || status=$?
differ=()
while IFS= read -r file; do
  if [ -n "$file" ]; then differ+=("$file"); fi
done < <(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | uniq)
if [ $status -ne 0 ] && { [ $status -ne 1 ] || [ ${#differ[@]} -eq 0 ]; }; then
  echo "format.sh: $formatter failed (status $status):" >&2
  printf '%s\n' "$report" >&2
  exit 1
fi
if [ ${#differ[@]} -eq 0 ]; then
  echo "format.sh: all ${#files[@]} C++ files are formatted"
  exit 0
fi
echo "format.sh: ${#differ[@]} of ${#files[@]} C++ files differ from .clang-format's style" \
  "(bash tools/format.sh formats them):" >&2
printf '  %s\n' "${differ[@]}" >&2
for file in "${differ[@]}"; do
  diff -u --label "$file" --label "$file, formatted" "$file" <("$formatter" "$STYLE" -- "$file") >&2 || true
done
exit 1
