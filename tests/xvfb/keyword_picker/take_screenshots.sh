#!/bin/bash
# Takes the README's pictures of the keyword picker and the engine guide from
# the real program: take_screenshots.sh PATH_TO_KIVEN3 OUTPUT_DIR
# Runs itself under a private Xvfb with openbox for title bars. Openbox shows
# a maximise button even on windows that ask for none, so its title bar is
# set to icon, caption, minimise and close here.
set -euo pipefail
if [ -z "${KIVEN3_UNDER_XVFB:-}" ]; then
  KIVEN3_UNDER_XVFB=1 exec "$(dirname "$0")/../../support/with-xvfb.sh" "$0" "$@"
fi
program=$(readlink -f "$1")
out=$(readlink -f "$2")
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$dir"' EXIT

cat >"$dir/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><titleLayout>NLIC</titleLayout></theme>
</openbox_config>
XML
openbox --config-file "$dir/rc.xml" >/dev/null 2>&1 &
sleep 0.5

poll_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "take_screenshots.sh: no window $1" >&2
  return 1
}

twips() { echo $((($1 * 2 + 15) / 30)); }

# Clicks a point given in twips from a window's client area.
click_at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $(twips "$2"))) $((Y + $(twips "$3"))) click 1
}

PATH="$(dirname "$0")/../../support:$PATH" KIVEN3_LAUNCH_LOG=/dev/null "$program" &
main=$(poll_window 'サーチエンジン起動 KIVEN 3')
sleep 0.5

# Command14, then the fourth tab by keyboard: the panel has the focus, Tab
# moves to the strip and each Right selects the next tab.
click_at "$main" $((360 + 1600)) $((2870 + 180))
picker=$(poll_window '検索語句一覧')
sleep 0.5
xdotool key --window "$picker" Tab Right Right Right Right Right Right Right
# Command12.
click_at "$main" $((360 + 900)) $((2400 + 180))
guide=$(poll_window 'エンジンの特徴')
sleep 1
xdotool mousemove 1270 1010
sleep 0.3

import -window "$picker" -frame "$out/keyword-picker.png"
import -window "$guide" -frame "$out/engine-guide.png"
