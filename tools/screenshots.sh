#!/bin/bash
# Takes the README's pictures of the three windows from the real program, with
# openbox's title bars, under a private X server and accessibility bus:
#
#   tools/screenshots.sh PATH_TO_KIVEN3 [OUTPUT_DIR]   (default: docs/)
#
# writes main-window.png, keyword-picker.png and engine-guide.png. The buttons
# that open the picker and the guide are found by their accessible names and
# pressed with real mouse clicks.
set -euo pipefail
tools=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
support=$tools/../tests/support
if [ -z "${KIVEN3_SCREENSHOTS_UNDER_XVFB:-}" ]; then
  KIVEN3_SCREENSHOTS_UNDER_XVFB=1 exec "$support/with-xvfb.sh" "$support/with-atspi.sh" "$0" "$@"
fi
program=$(readlink -f "$1")
out=$(readlink -f "${2:-$tools/../docs}")
work=$(mktemp -d)
app=  # set once the program runs; the window manager is stopped either way
trap 'kill ${openbox_pid:+"$openbox_pid"} ${app:+"$app"} 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../tests/support/script-helpers.sh
. "$support/script-helpers.sh"

fail() {
  echo "screenshots.sh: $*" >&2
  exit 1
}

start_main_window "$work" "$program" || fail "the main window did not come up"

# The main window once its first paint has landed (two identical grabs in a
# row), cut from the screen with openbox's frame.
import -window root "$work/a.png"
settled() {
  import -window root "$work/b.png"
  if [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" = 0 ]; then return 0; fi
  mv "$work/b.png" "$work/a.png"
  return 1
}
poll settled || fail "the main window kept changing"
window_geometry "$main"
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
convert "$work/a.png" \
  -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
  +repage "$out/main-window.png"
echo "wrote $out/main-window.png"

# The buttons that open the picker (Command14) and the guide (Command12).
{ read -r picker_x picker_y && read -r guide_x guide_y; } < <(
  /usr/bin/python3 "$tools/control_centre.py" '検索語句をー覧から選んでドラッグ' 'エンジンの特徴') ||
  fail "the picker's and the guide's buttons were not found"

xdotool mousemove "$picker_x" "$picker_y" click 1
poll window_titled '^検索語句一覧$' || fail "no keyword picker"
picker=$window
sleep 0.5
# The panel has the focus: Tab moves to the tab strip, each Right selects the
# next tab.
xdotool key --window "$picker" Tab Right Right Right Right Right Right Right
xdotool mousemove "$guide_x" "$guide_y" click 1
poll window_titled '^エンジンの特徴$' || fail "no engine guide"
guide=$window
sleep 1
# The pointer out of the way, so nothing shows it hovering.
xdotool mousemove 1270 1010
sleep 0.3

import -window "$picker" -frame "$out/keyword-picker.png"
import -window "$guide" -frame "$out/engine-guide.png"
echo "wrote $out/keyword-picker.png and $out/engine-guide.png"
