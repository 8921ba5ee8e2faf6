#!/bin/bash
# Runs a test against kiven3 in a headless GNOME Shell session, set up as a
# Japanese user's GNOME login sets it up:
#   with-gnome-shell.sh native|xwayland|native-no-im-module KIVEN3 SCRIPT SUPPORT_DIR
# The input sources are the Japanese keyboard and mozc on IBus, mozc last
# used, so the shell starts ibus-daemon itself with mozc as its engine; the
# program gets QT_IM_MODULE=ibus and XMODIFIERS=@im=ibus as gnome-session
# gives them (native-no-im-module: neither). A small shell extension
# (shell-extension/) tells the tests where the shell put each window and
# which one has the focus. Before SCRIPT runs, a control window is opened
# and clicked (control_click.py); a shell start that never lets the click
# through is replaced by a new one, up to five starts, and a run whose
# shell never takes the click fails.
# Everything runs with a private home, runtime folder, session bus and an
# empty system bus, from copies of the program and the scripts; the shell
# and mozc refuse or misbehave as root, so a root caller drops to user 65534
# first. Runs SCRIPT with Debian's python3 as
#   SCRIPT COPIED_KIVEN3 COPIED_SUPPORT_DIR MODE
# with the session bus set. Every process the session started is stopped,
# by process id, when SCRIPT ends. The monitor is 1024x768.
set -u
mode=$1 program=$2 script=$3 support=$4
here=$(dirname "$(readlink -f "$0")")

for tool in gnome-shell Xwayland ibus-daemon gsettings setpriv dbus-daemon; do
  command -v "$tool" >/dev/null ||
    { echo "with-gnome-shell.sh: $tool is not installed" >&2; exit 77; }
done
[ -x /usr/lib/ibus-mozc/ibus-engine-mozc ] ||
  { echo "with-gnome-shell.sh: ibus-mozc is not installed" >&2; exit 77; }

if [ -z "${KIVEN3_GNOME_INNER:-}" ]; then
  # Xwayland wants /tmp/.X11-unix writable by all with the sticky bit, as
  # every desktop system has it; an X server run by another user may have
  # made it otherwise.
  if [ "$(id -u)" -eq 0 ]; then
    mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  elif [ "$(stat -c %a /tmp/.X11-unix 2>/dev/null)" != 1777 ]; then
    echo "with-gnome-shell.sh: Xwayland needs /tmp/.X11-unix with mode 1777" >&2
    exit 77
  fi
  top=$(mktemp -d)
  trap 'rm -rf "$top"' EXIT
  mkdir -p "$top/app" "$top/scripts" "$top/home" "$top/run"
  cp "$program" "$top/app/kiven3"
  cp -r "$support" "$top/scripts/support"
  cp -r "$here/." "$top/scripts/"
  cp "$script" "$top/scripts/"
  . "$support/script-helpers.sh"
  run_in_session "$top" \
    KIVEN3_GNOME_INNER=1 KIVEN3_SHOTS="${KIVEN3_SHOTS:-}" KIVEN3_CHECKS="${KIVEN3_CHECKS:-}" \
    "$top/scripts/with-gnome-shell.sh" "$mode" "$top/app/kiven3" \
    "$top/scripts/$(basename "$script")" "$top/scripts/support"
  exit $?
fi

run=$XDG_RUNTIME_DIR
. "$support/script-helpers.sh"
shell=
marker=
# Stops the shell and everything its start brought up.
stop_session() {
  # The shell first: it would start ibus-daemon again.
  [ -z "$shell" ] || { kill "$shell" 2>/dev/null; wait "$shell" 2>/dev/null; }
  shell=
  [ -z "$marker" ] || stop_marked_processes "$marker"
}
trap stop_session EXIT

extension=windows@tests.kiven3
installed=$HOME/.local/share/gnome-shell/extensions/$extension
mkdir -p "$installed"
cp "$here/shell-extension/metadata.json" "$installed/"
# GNOME Shell 45 made extensions ES modules; 43 and 44 load plain scripts.
format=module
[[ "$(gnome-shell --version 2>/dev/null)" =~ GNOME\ Shell\ ([0-9]+) ]] &&
  [ "${BASH_REMATCH[1]}" -lt 45 ] && format=legacy
sed -e "/@@SHELL@@/r $here/shell-extension/shell.js" -e '/@@SHELL@@/d' \
  "$here/shell-extension/format-$format.js" >"$installed/extension.js"
settings=(
  "org.gnome.desktop.input-sources sources [('xkb', 'jp'), ('ibus', 'mozc-jp')]"
  "org.gnome.desktop.input-sources mru-sources [('ibus', 'mozc-jp'), ('xkb', 'jp')]"
  "org.gnome.shell enabled-extensions ['$extension']"
  # Windows appear and the overview closes at once on a loaded machine.
  "org.gnome.desktop.interface enable-animations false"
  # No banner (the shell's notice that the screen cannot lock) over the windows.
  "org.gnome.desktop.notifications show-banners false"
)
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome

shell_ready() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kiven3.Tests.Shell 2>/dev/null |
    grep -q 'boolean true'
}

# Starts the buses and the shell and waits until the shell answers. Every
# process of one start carries that start's marker in its environment, the
# ones the buses and the shell start and detach included.
start_session() {
  marker="KIVEN3_GNOME_RUN=$$-$RANDOM"
  export "${marker?}"
  # The shell wants a system bus besides; an empty one will do.
  local bus setting schema key value
  for bus in session system; do
    dbus-daemon --session --fork --print-address=3 3>"$run/$bus.address" ||
      { echo "with-gnome-shell.sh: dbus-daemon did not start" >&2; return 1; }
  done
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$run/session.address")
  DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$run/system.address")
  export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  for setting in "${settings[@]}"; do
    read -r schema key value <<<"$setting"
    gsettings set "$schema" "$key" "$value" ||
      { echo "with-gnome-shell.sh: gsettings set $schema $key failed" >&2; return 1; }
  done
  gnome-shell --wayland --headless --virtual-monitor 1024x768 >"$run/gnome-shell.log" 2>&1 &
  shell=$!
  poll_seconds=90 poll shell_ready || {
    echo "with-gnome-shell.sh: gnome-shell did not start" >&2
    cat "$run/gnome-shell.log" >&2
    return 1
  }
}

# Under GNOME Shell 48 headless, now and then the shell never gives a newly
# opened window the pointer, for that whole start: it reports no grab, no
# modal dialog and no button held, its pointer is over the window, and the
# window never sees a click (Xwayland keeps its pointer at the screen's
# centre). New seat devices do not bring the pointer back; a new start
# does. A control window clicked first tells such a start apart before
# kiven3 is judged, and the shell is started again. About one start in
# seven went so for X windows here, and on a busy machine up to three in a
# row: five starts at most.
starts=5
for ((start = 1; ; start++)); do
  start_session || exit 2
  /usr/bin/python3 "$here/control_click.py" "$mode"
  control=$?
  [ "$control" -eq 1 ] || break
  if [ "$start" -eq "$starts" ]; then
    echo "FAIL: in $starts starts the shell never gave the control window a click"
    exit 1
  fi
  echo "note: the shell gave the control window no click; starting it again ($((start + 1)) of $starts)"
  stop_session
done
[ "$control" -eq 0 ] || {
  echo "with-gnome-shell.sh: the control window could not be clicked" >&2
  tail -n 30 "$run/gnome-shell.log" >&2
  exit 2
}

if [ "$mode" != native-no-im-module ]; then
  export QT_IM_MODULE=ibus XMODIFIERS=@im=ibus
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
/usr/bin/python3 "$script" "$program" "$support" "$mode"
status=$?
[ $status -eq 0 ] || { echo "--- gnome-shell's log:"; tail -n 30 "$run/gnome-shell.log"; }
exit $status
