#!/bin/bash
# Runs a command with a private accessibility bus, as a screen reader would
# see the desktop: with-atspi.sh COMMAND [ARG...]. Meant to run inside
# with-xvfb.sh. Qt programs started by COMMAND publish their widgets over
# AT-SPI (QT_LINUX_ACCESSIBILITY_ALWAYS_ON).
set -u
dir=$(mktemp -d)
export XDG_RUNTIME_DIR="$dir"
chmod 700 "$dir"
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$dir/address" 4>"$dir/pid" || {
  echo "with-atspi.sh: dbus-daemon did not start" >&2
  exit 2
}
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/address")
DBUS_SESSION_BUS_PID=$(head -n 1 "$dir/pid")
export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
trap 'kill "$launcher" "$DBUS_SESSION_BUS_PID" 2>/dev/null; rm -rf "$dir"' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
"$@"
