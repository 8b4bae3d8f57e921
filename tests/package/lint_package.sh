#!/usr/bin/env bash
# lintian --pedantic --display-info -E on the build's .changes (beside DEB:
# the .changes itself, the package and its -dbgsym package) shows no tag
# but those of
# ALLOWED (each explained in README.md: what a first upload to Debian
# cannot avoid): what else it would say is either mended or overridden in
# the package's own overrides file, where each override follows a comment
# that says why. The package's
# copyright file (whose format lintian checks) gives the licence of LICENSE
# with its text word for word.
# Usage: lint_package.sh DEB LICENSE ALLOWED
set -uo pipefail
DEB=$1 LICENSE=$2 ALLOWED=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

changes=$(dirname "$(readlink -f "$DEB")")/$(basename "$(readlink -f "$DEB")" .deb).changes
[ -f "$changes" ] || fail "no $changes beside $DEB"
said=$(lintian --pedantic --display-info -E --fail-on error "$changes" 2>&1)
status=$?
said=$(grep -v '^running with root privileges' <<<"$said")
[ "$status" = 0 ] || { echo "$said"; fail "lintian exit status $status"; }
allowed=$(grep -v '^#' "$ALLOWED")
unexpected=$(grep -v -E "^[EWIPX]: snowrace(-dbgsym)?( changes)?: ($(paste -sd'|' <<<"$allowed")) " <<<"$said")
[ -z "$unexpected" ] || { echo "$said"; fail "lintian shows tags beyond those of $ALLOWED"; }

packaged() { dpkg-deb --fsys-tarfile "$DEB" | tar -xO "./usr/share/$1" 2>/dev/null; }
copyright=$(packaged doc/snowrace/copyright) || fail "the package has no copyright file"
grep -qx 'Files: \*' <<<"$copyright" || fail "the copyright file has no \"Files: *\" paragraph"
grep -qx 'License: Expat' <<<"$copyright" || fail "the copyright file does not name the Expat licence"
# The stand-alone licence paragraph, back in LICENSE's layout.
text=$(awk 'BEGIN { RS = "" } /^License: Expat\n/' <<<"$copyright" | sed '1d; s/^ //; s/^\.$//')
[ "$text" = "$(sed -n '/^Permission/,$p' "$LICENSE")" ] || fail "the copyright file's licence text differs from LICENSE"

overrides=$(packaged lintian/overrides/snowrace) || overrides=
previous=
while IFS= read -r line; do
  case $line in
    '#'* | '') ;;
    *) [[ $previous == '#'* ]] || fail "the override \"$line\" has no comment above it" ;;
  esac
  previous=$line
done <<<"$overrides"
echo "PASS"
