#!/usr/bin/env bash
# The screen checks that the real-window tests share (lib.sh) count what a
# screenshot shows, and fail the test with a message when the screenshot
# cannot be read or the rectangle does not lie inside it, rather than count
# nothing and let a check for "few pixels of this colour" pass.
# Argument: the checkout.
SNOWRACE=/bin/false SOURCE_DIR=$1
. "$(dirname "$0")/lib.sh"

# The panel colour all over, with a white bar 100 x 10 at (220, 400); and a
# cut-short copy, a file that is no picture, and none at all.
convert -size 640x480 'xc:rgb(100,100,120)' -fill white -draw 'rectangle 220,400 319,409' "$WORK/panel.png" ||
  fail "cannot make the fixture"
head -c 300 "$WORK/panel.png" >"$WORK/cut.png"
printf 'no picture' >"$WORK/garbage.png"

# screenshot, rectangle, colour, the count or "error"
while read -r shot rect r g b want; do
  status=0
  got=$(count_colour "$shot" "$rect" "$r" "$g" "$b" 2>"$WORK/why") || status=$?
  if [ "$want" = error ]; then
    [ "$status" = 1 ] && [ -z "$got" ] && [ -s "$WORK/why" ] ||
      fail "count_colour $shot $rect: status $status, printed \"$got\", expected an error with a message"
  else
    [ "$status" = 0 ] && [ "$got" = "$want" ] ||
      fail "count_colour $shot $rect: status $status, printed \"$got\", expected $want: $(cat "$WORK/why")"
  fi
done <<'CASES'
panel 200x200+220+140 100 100 120 40000
panel 200x12+220+398 255 255 255 1000
panel 640x480+0+0 100 100 120 306200
cut 200x200+220+140 100 100 120 error
garbage 200x200+220+140 100 100 120 error
missing 200x200+220+140 100 100 120 error
panel 200x200+500+400 100 100 120 error
panel 20x20+700+500 100 100 120 error
CASES

# A check on an unreadable screenshot fails the test and says so; on a
# readable one it answers yes (0) or no (1) and the test goes on.
while read -r want check; do
  status=0
  (eval "$check") >/dev/null 2>"$WORK/why" || status=$?
  case $want in
    fails) [ "$status" = 1 ] && grep -q '^FAIL: ' "$WORK/why" || fail "$check: status $status, expected the test to fail" ;;
    *) [ "$status" = "$want" ] && ! grep -q '^FAIL: ' "$WORK/why" ||
         fail "$check: status $status, expected $want: $(cat "$WORK/why")" ;;
  esac
done <<'CASES'
0 is_title panel
1 is_field panel
0 expect_colour panel 200x200+220+140 100 100 120 95 panel
0 expect_not_colour panel 200x200+220+140 255 255 255 5 panel
fails is_title cut
fails is_field cut
fails is_field garbage
fails expect_colour missing 200x200+220+140 100 100 120 95 panel
fails expect_not_colour cut 200x200+220+140 100 100 120 50 field
fails expect_not_colour panel 200x200+500+400 100 100 120 50 field
CASES

# Two screenshots compared: a count, or an error with a message when either
# cannot be read.
[ "$(differing_pixels panel panel)" = 0 ] || fail "a screenshot differs from itself"
for pair in "panel cut" "garbage panel" "panel missing"; do
  status=0
  got=$(differing_pixels $pair 2>"$WORK/why") || status=$?
  [ "$status" = 1 ] && [ -z "$got" ] && [ -s "$WORK/why" ] ||
    fail "differing_pixels $pair: status $status, printed \"$got\", expected an error with a message"
done
echo "PASS"
