#!/bin/bash
# Runs a command under a private Xvfb server: with-xvfb.sh COMMAND [ARG...]
# The server picks a free display itself (-displayfd), so runs in parallel do
# not collide. DISPLAY is exported for the command; the server is stopped
# when the command ends, and the command's exit status is returned.
set -u
command -v Xvfb >/dev/null || { echo "with-xvfb.sh: Xvfb is not installed" >&2; exit 2; }
dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/fd" 2>"$dir/xvfb.log" &
xvfb=$!
read -r -t 20 display <"$dir/fd" || { echo "with-xvfb.sh: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 2; }
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
"$@"
