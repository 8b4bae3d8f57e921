#!/usr/bin/env bash
# The files the desktop reads, checked by the tools that read them: the menu
# entry (desktop-file-validate), the AppStream metainfo (appstreamcli), both
# summing the game up in the package's own words, the
# manual page (man, with groff's warnings), and the icons, decoded by
# ImageMagick: each the 32 px icon scaled by nearest neighbour, with
# transparent corners, and the window's XPM icon the same picture as the
# 48 px one.
# Usage: desktop_files.sh SOURCE_DIR BUILD_DIR METAINFO_FILE
set -uo pipefail
SOURCE_DIR=$1 BUILD=$2 METAINFO=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/snowrace-desktop.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

desktop-file-validate "$BUILD/desktop/snowrace.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$BUILD/desktop/$METAINFO" || fail "appstreamcli validate"
# The summary of both is the first line of the package's description, with
# a capital.
synopsis=$(sed -n 's/^Description: //p' "$SOURCE_DIR/debian/control")
summary=${synopsis^}
[ -n "$synopsis" ] || fail "debian/control has no Description"
grep -qxF "Comment=$summary" "$BUILD/desktop/snowrace.desktop" || fail "the menu entry's Comment is not \"$summary\""
grep -qF "<summary>$summary</summary>" "$BUILD/desktop/$METAINFO" || fail "the metainfo's summary is not \"$summary\""

# As lintian reads manual pages: any warning from man or groff is a fault.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$BUILD/desktop/snowrace.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page: $warnings"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS FILES "EXIT STATUS" DIAGNOSTICS; do
  MANWIDTH=80 man -l "$BUILD/desktop/snowrace.6.gz" 2>/dev/null | grep -q "^$section\$" || fail "the manual page has no $section"
done

icons=$SOURCE_DIR/desktop/icons/hicolor
for size in 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/snowrace.png
  [ "$(identify -format '%w %h' "$png" 2>&1)" = "$size $size" ] || fail "$png is not a ${size} x ${size} image"
  convert "$icons/32x32/apps/snowrace.png" -filter point -resize "${size}x${size}" "$WORK/scaled.png"
  differ=$(compare -metric AE "$WORK/scaled.png" "$png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$png differs from the 32 px icon scaled: $differ pixels"
  corner=$(convert "$png" -format '%[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' info:)
  [ "$corner" = "0 1" ] || fail "$png: alpha at its corner and centre is $corner, expected 0 1"
done
convert "$SOURCE_DIR/desktop/snowrace.xpm" "$WORK/xpm.png" || fail "desktop/snowrace.xpm cannot be read"
differ=$(compare -metric AE "$WORK/xpm.png" "$icons/48x48/apps/snowrace.png" null: 2>&1)
[ "$differ" = 0 ] || fail "the window's icon differs from the 48 px icon: $differ pixels"

[ "$failures" = 0 ] || exit 1
echo "PASS"
