#!/bin/bash
# Takes the README's picture of the main window, title bar included (openbox
# draws it). Run inside tests/support/with-xvfb.sh:
#
#   tests/support/with-xvfb.sh tests/xvfb/main_window/screenshot.sh \
#       build/app/kiven3 docs/main-window.png
set -eu
program=$1
out=$2
work=$(mktemp -d)
# Openbox offers maximise even to windows whose hints leave it out (other
# window managers and Windows honour them); its title layout drops the
# button so the picture shows the frame the program asks for.
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><titleLayout>NLIC</titleLayout></theme>
</openbox_config>
XML
openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
wm=$!
app=  # set once the program runs; the window manager is stopped either way
trap 'kill "$wm" ${app:+"$app"} 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

poll() {
  local i
  for i in $(seq 400); do
    "$@" && return 0
    sleep 0.05
  done
  echo "screenshot.sh: gave up waiting for: $*" >&2
  return 1
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
poll wm_running

PATH="$(dirname "$0")/../../support:$PATH" KIVEN3_LAUNCH_LOG=/dev/null "$program" &
app=$!
find_window() { window=$(xdotool search --name 'KIVEN 3' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
poll find_window
framed() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
poll framed
viewable() { xwininfo -id "$window" | grep -q 'IsViewable'; }
poll viewable

# Let the first paint land: two identical grabs in a row.
import -window root "$work/a.png"
settled() {
  import -window root "$work/b.png"
  if [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" = 0 ]; then return 0; fi
  mv "$work/b.png" "$work/a.png"
  return 1
}
poll settled

geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$geometry")
width=$(awk '/Width:/ {print $NF}' <<<"$geometry")
height=$(awk '/Height:/ {print $NF}' <<<"$geometry")
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
convert "$work/a.png" -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" +repage "$out"
echo "wrote $out"
