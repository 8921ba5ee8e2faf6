#!/bin/bash
# Starts kiven3 as its own process under an X server (run it inside
# tests/support/with-xvfb.sh), types terms with real key events, presses the
# engine buttons with real mouse clicks and checks what the launcher got.
#
#   type_and_click.sh PATH_TO_KIVEN3 FAKE_LAUNCHER_DIR
set -u
program=$1
launcher_dir=$2
work=$(mktemp -d)
log=$work/launches.log
trap 'kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../../support/script-helpers.sh
. "$(dirname "$0")/../../support/script-helpers.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

PATH="$launcher_dir:$PATH" KIVEN3_LAUNCH_LOG=$log "$program" &
app=$!

poll window_titled 'KIVEN 3' || fail "the main window did not appear"
poll window_viewable || fail "the main window was not mapped"

# Without a window manager the window sits where the program put it: the
# client area below the menu bar at (94, 126), 393 x 368 pixels.
window_geometry "$window"
client_top=$((y + height - 368))
[ "$x" -eq 94 ] && [ "$client_top" -eq 126 ] && [ "$width" -eq 393 ] ||
  fail "window at $x,$y size ${width}x$height; client area expected at 94,126 size 393x368"

# Screen points inside controls, from their places in the client area.
click() { xdotool mousemove "$((94 + $1))" "$((126 + $2))" click 1; }
text2=(150 35)
text3=(150 59)
google=(74 132)
yahoo=(194 132)

launched() { [ -f "$log" ] && [ "$(wc -l <"$log")" -ge "$1" ]; }
expect_launch() {
  local count=$1 want=$2
  poll launched "$count" || fail "launch $count did not happen"
  local got
  got=$(sed -n "${count}p" "$log")
  [ "$got" = "$want" ] || fail "launch $count: got '$got', expected '$want'"
}

# The Google case's first two terms typed, then both engines pressed: the
# Yahoo! Japan case must have the same terms.
for field in first second third; do
  [ "$(engine_case GoogleTypedTerms $field)" = "$(engine_case YahooTypedTerms $field)" ] ||
    fail "the typed-terms cases differ in their $field term"
done
[ -z "$(engine_case GoogleTypedTerms third)" ] || fail "only two terms are typed"
click "${text2[@]}"
xdotool type --delay 30 "$(engine_case GoogleTypedTerms first)"
click "${text3[@]}"
xdotool type --delay 30 "$(engine_case GoogleTypedTerms second)"
click "${google[@]}"
expect_launch 1 "$(engine_case GoogleTypedTerms address)"
click "${yahoo[@]}"
expect_launch 2 "$(engine_case YahooTypedTerms address)"
echo "passed"
