#!/bin/bash
# Takes the README's picture of the main window with its 検索 menu open,
# the engines of docs/engines.toml in it, under a private X server with
# openbox's title bars:
#
#   tools/search-menu-screenshot.sh PATH_TO_KIVEN3 [OUTPUT_DIR]   (default: docs/)
#
# writes search-menu.png. The menu is opened with its access key, Alt+S.
set -euo pipefail
tools=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
support=$tools/../tests/support
if [ -z "${KIVEN3_SCREENSHOTS_UNDER_XVFB:-}" ]; then
  KIVEN3_SCREENSHOTS_UNDER_XVFB=1 exec "$support/with-xvfb.sh" "$0" "$@"
fi
program=$(readlink -f "$1")
out=$(readlink -f "${2:-$tools/../docs}")
work=$(mktemp -d)
app=
trap 'kill ${openbox_pid:+"$openbox_pid"} ${app:+"$app"} 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# shellcheck source=../tests/support/script-helpers.sh
. "$support/script-helpers.sh"

fail() {
  echo "search-menu-screenshot.sh: $*" >&2
  exit 1
}

mkdir -p "$work/config/kiven3"
cp "$tools/../docs/engines.toml" "$work/config/kiven3/engines.toml"
start_main_window "$work" "$program" XDG_CONFIG_HOME="$work/config" ||
  fail "the main window did not come up"
sleep 0.5
xdotool key --window "$main" alt+s
menu_shown() { xdotool search --onlyvisible --class kiven3 2>/dev/null | grep -vqx "$main"; }
poll menu_shown || fail "the menu did not open"
xdotool mousemove 1270 1010
sleep 0.5

# The window with its frame; the menu drops down inside it.
import -window root "$work/screen.png"
window_geometry "$main"
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
convert "$work/screen.png" \
  -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
  +repage "$out/search-menu.png"
echo "wrote $out/search-menu.png"
