#!/usr/bin/env bash
# tools/format.sh on small trees of its own: --check names exactly the
# sources that differ from .clang-format's style and fails, formatting then
# leaves --check passing, and both see the same files: those under the
# source folders that git tracks or would track, not the ignored ones nor
# those of other folders; without git, every source under those folders.
# Usage: format_test.sh SOURCE_DIR
set -euo pipefail
SOURCE=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-format.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

FORMATTED='int f() { return 1; }\n'
UNFORMATTED='int  f( ){return 1;}\n'

fail() { echo "FAIL: $*" >&2; exit 1; }

# A tree with the script and the style; each argument is PATH=CONTENT.
make_tree() {
  local tree=$1 entry
  shift
  mkdir -p "$tree/tools"
  cp "$SOURCE/tools/format.sh" "$tree/tools/"
  cp "$SOURCE/.clang-format" "$tree/"
  for entry in "$@"; do
    mkdir -p "$tree/$(dirname "${entry%%=*}")"
    printf '%b' "${entry#*=}" > "$tree/${entry%%=*}"
  done
}

# Runs the script in TREE with ARGS; sets status and named (the files it
# lists as differing, one a line).
run_format() {
  local tree=$1
  shift
  status=0
  bash "$tree/tools/format.sh" "$@" > "$WORK/out" 2> "$WORK/err" || status=$?
  named=$(sed -n 's/^  \([^ ].*\)$/\1/p' "$WORK/err")
}

# A git checkout: tracked, added-later and ignored files, a tracked file
# deleted from the work tree, and a folder the script does not look at.
GIT_TREE="$WORK/checkout"
make_tree "$GIT_TREE" "src/world/good.cpp=$FORMATTED" "src/bad.h=$UNFORMATTED" "src/gone.cpp=$FORMATTED" \
  "tests/untracked.cpp=$UNFORMATTED" "src/generated/table.h=$UNFORMATTED" "desktop/icon.h=$UNFORMATTED" \
  ".gitignore=/src/generated/\n"
git -C "$GIT_TREE" init -q
git -C "$GIT_TREE" add .gitignore .clang-format tools src desktop
rm "$GIT_TREE/src/gone.cpp"

run_format "$GIT_TREE" --check
[ "$status" -eq 1 ] || fail "--check on a tree with unformatted sources exited $status, not 1"
[ "$named" = $'src/bad.h\ntests/untracked.cpp' ] || fail "--check named '$named', not src/bad.h and tests/untracked.cpp"
grep -q '^+int f() { return 1; }$' "$WORK/err" || fail "--check did not show the formatted line"

run_format "$GIT_TREE"
[ "$status" -eq 0 ] || fail "formatting exited $status: $(cat "$WORK/err")"
for file in src/bad.h tests/untracked.cpp src/world/good.cpp; do
  [ "$(cat "$GIT_TREE/$file")" = "int f() { return 1; }" ] || fail "$file is not formatted: $(cat "$GIT_TREE/$file")"
done
for file in src/generated/table.h desktop/icon.h; do
  [ "$(cat "$GIT_TREE/$file")" = "int  f( ){return 1;}" ] || fail "formatting changed $file, which is not checked"
done
run_format "$GIT_TREE" --check
[ "$status" -eq 0 ] || fail "--check after formatting exited $status: $(cat "$WORK/err")"

# A copy that is no git checkout.
make_tree "$WORK/copy" "replay/bad.cpp=$UNFORMATTED" "bench/good.h=$FORMATTED" "desktop/icon.h=$UNFORMATTED"
run_format "$WORK/copy" --check
if [ "$status" -ne 1 ] || [ "$named" != "replay/bad.cpp" ]; then
  fail "--check in a plain copy exited $status, naming '$named'"
fi

# No sources at all is a failure, not a pass.
make_tree "$WORK/empty" "desktop/icon.h=$UNFORMATTED"
run_format "$WORK/empty" --check
if [ "$status" -ne 1 ] || ! grep -q "found no C++ files" "$WORK/err"; then
  fail "--check with no sources exited $status: $(cat "$WORK/err")"
fi

echo "PASS"
