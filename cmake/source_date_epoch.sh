#!/usr/bin/env bash
# Prints the time that a package of the source tree SOURCE_DIR carries in
# its archives, in seconds since 1970: SOURCE_DATE_EPOCH from the
# environment when it is set; else, in a git checkout, the date of its last
# commit; else the number in SOURCE_DIR/cmake/commit_time.txt, which git
# archive fills in (.gitattributes), so that the source tarball carries it. Fails naming all three when there is none.
# Usage: source_date_epoch.sh SOURCE_DIR
set -euo pipefail

die() { echo "source_date_epoch: $*" >&2; exit 1; }

[ $# -eq 1 ] || die "usage: source_date_epoch.sh SOURCE_DIR"
source_dir=$1
epoch=${SOURCE_DATE_EPOCH:-}
from="SOURCE_DATE_EPOCH"
if [ -z "$epoch" ] && [ -e "$source_dir/.git" ]; then
    epoch=$(git -C "$source_dir" log -1 --format=%ct) || die "git log in $source_dir failed"
    from="the last commit of $source_dir"
elif [ -z "$epoch" ] && [ -f "$source_dir/cmake/commit_time.txt" ]; then
    epoch=$(head -n 1 "$source_dir/cmake/commit_time.txt" | tr -d ' ')
    from="$source_dir/cmake/commit_time.txt"
fi
[ -n "$epoch" ] || die "no SOURCE_DATE_EPOCH in the environment, no git checkout at $source_dir and no $source_dir/cmake/commit_time.txt: the package's time is unknown"
[[ "$epoch" =~ ^[0-9]+$ ]] || die "$from gives '$epoch', not a number of seconds"
echo "$epoch"
