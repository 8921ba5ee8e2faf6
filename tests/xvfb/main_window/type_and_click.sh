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

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls a command for up to 20 seconds.
poll() {
  local i
  for i in $(seq 400); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

PATH="$launcher_dir:$PATH" KIVEN3_LAUNCH_LOG=$log "$program" &
app=$!

find_window() { window=$(xdotool search --name 'KIVEN 3' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
poll find_window || fail "the main window did not appear"
mapped() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
poll mapped || fail "the main window was not mapped"

# Without a window manager the window sits where the program put it: the
# client area below the menu bar at (94, 126), 393 x 368 pixels.
geometry=$(xwininfo -id "$window")
x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$geometry")
width=$(awk '/Width:/ {print $NF}' <<<"$geometry")
height=$(awk '/Height:/ {print $NF}' <<<"$geometry")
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

click "${text2[@]}"
xdotool type --delay 30 'tokyo'
click "${text3[@]}"
xdotool type --delay 30 'hotel 2'
click "${google[@]}"
expect_launch 1 'http://www.google.co.jp/search?hl=ja&safe=off&q=tokyo+hotel+2+&btnG=Google+%E6%A4%9C%E7%B4%A2&lr='
click "${yahoo[@]}"
expect_launch 2 'http://search.yahoo.co.jp/bin/search?p=tokyo+hotel+2+'
echo "passed"
