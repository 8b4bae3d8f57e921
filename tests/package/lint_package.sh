#!/usr/bin/env bash
# lintian on the package reports no error and no warning. What it still
# says at the informational level is explained where the package is made
# (cmake/install.cmake).
# Usage: lint_package.sh DEB
set -uo pipefail
said=$(lintian --fail-on error,warning --display-info "$1" 2>&1)
status=$?
grep -v '^running with root privileges' <<<"$said"
[ "$status" = 0 ] || { echo "FAIL: lintian found errors or warnings (exit $status)" >&2; exit 1; }
echo "PASS"
