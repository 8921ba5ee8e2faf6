#!/bin/bash
# Runs a command with an input method running on the session bus:
#   with-input-method.sh fcitx5|ibus|none [--module-unset] COMMAND [ARG...]
# Meant to run inside with-atspi.sh (a private session bus) as a user other
# than root (as-user.sh): mozc's server refuses root. The framework gets a
# fresh configuration with mozc as its Japanese input method, in its default
# state (off); QT_IM_MODULE is set to match, or with --module-unset left
# unset with XMODIFIERS too (the program must find the framework itself). With
# none, nothing is started and QT_IM_MODULE names fcitx, as on a desktop
# whose fcitx5 has stopped.
# Everything the framework started (mozc's server and renderer included) is
# stopped by its process id when the command ends.
set -u
framework=$1
shift
module_unset=
if [ "${1:-}" = --module-unset ]; then
  module_unset=1
  shift
fi
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "with-input-method.sh: no session bus" >&2; exit 2; }
[ "$(id -u)" -ne 0 ] || { echo "with-input-method.sh: mozc does not run as root" >&2; exit 2; }

# Asks the bus without starting anything (NameHasOwner never activates).
has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# Its own poll, not script-helpers.sh's: as-user.sh runs a copy of this
# script alone in the user's home.
poll() {
  local _
  for _ in $(seq 400); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# The processes whose environment holds this run's marker: the framework
# and whatever it started, however they were detached.
marker="KIVEN3_IM_RUN=$$-$RANDOM"
export "${marker?}"
stop_framework() {
  local pid pids=()
  for pid in $(pgrep -u "$(id -u)"); do
    [ "$pid" -ne $$ ] || continue
    tr "\0" "\n" 2>/dev/null <"/proc/$pid/environ" | grep -qx "$marker" && pids+=("$pid")
  done
  [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null
}

case "$framework" in
  fcitx5)
    mkdir -p "$HOME/.config/fcitx5"
    cat >"$HOME/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
    fcitx5 --disable=kimpanel,notificationitem,notifications,clipboard,emoji,quickphrase,spell,unicode \
      >"$HOME/fcitx5.log" 2>&1 &
    trap stop_framework EXIT
    poll has_owner org.fcitx.Fcitx5 || { echo "fcitx5 did not start:" >&2; cat "$HOME/fcitx5.log" >&2; exit 2; }
    export QT_IM_MODULE=fcitx
    ;;
  ibus)
    ibus-daemon --panel=disable --emoji-extension=disable --config=disable >"$HOME/ibus.log" 2>&1 &
    trap stop_framework EXIT
    ibus_ready() { /usr/bin/python3 -c '
import gi, sys
gi.require_version("IBus", "1.0")
from gi.repository import IBus
bus = IBus.Bus()
sys.exit(0 if bus.is_connected() and bus.set_global_engine("mozc-jp") else 1)' 2>/dev/null; }
    poll ibus_ready || { echo "ibus-daemon did not start:" >&2; cat "$HOME/ibus.log" >&2; exit 2; }
    export QT_IM_MODULE=ibus
    ;;
  none)
    export QT_IM_MODULE=fcitx
    ;;
  *)
    echo "with-input-method.sh: unknown framework $framework" >&2
    exit 2
    ;;
esac
if [ -n "$module_unset" ]; then
  unset QT_IM_MODULE QT_IM_MODULES XMODIFIERS
fi
"$@"
