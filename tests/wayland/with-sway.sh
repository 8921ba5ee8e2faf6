#!/bin/bash
# Runs a test against kiven3 in a headless sway session, as a person on a
# Wayland desktop would use it:
#   with-sway.sh native|xwayland|native-scale-N KIVEN3 HELP_PAGE SCRIPT SUPPORT_DIR
# Everything runs with a private home and runtime folder, from copies of the
# program, its help page and the scripts; sway refuses to run as root, so a
# root caller drops to user 65534 first. Runs SCRIPT with Debian's python3 as
#   SCRIPT COPIED_KIVEN3 COPIED_SUPPORT_DIR MODE
# with WAYLAND_DISPLAY, SWAYSOCK, the session bus and (for xwayland) DISPLAY
# set. The output is 1024x768 at 0,0.
set -u
mode=$1 program=$2 help=$3 script=$4 support=$5
here=$(dirname "$(readlink -f "$0")")

for tool in sway swaymsg grim wl-copy wl-paste setpriv dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "with-sway.sh: $tool is not installed" >&2; exit 77; }
done

if [ -z "${KIVEN3_SWAY_INNER:-}" ]; then
  top=$(mktemp -d)
  trap 'rm -rf "$top"' EXIT
  mkdir -p "$top/app/bin" "$top/app/share/kiven3" "$top/scripts" "$top/home" "$top/run"
  cp "$program" "$top/app/bin/kiven3"
  cp "$help" "$top/app/share/kiven3/help.htm"
  cp -r "$support" "$top/scripts/support"
  cp "$script" "$here/virtual_pointer.py" "$here/with-sway.sh" "$top/scripts/"
  . "$support/script-helpers.sh"
  run_in_session "$top" \
    KIVEN3_SWAY_INNER=1 KIVEN3_SHOTS="${KIVEN3_SHOTS:-}" \
    "$top/scripts/with-sway.sh" "$mode" "$top/app/bin/kiven3" "$top/app/share/kiven3/help.htm" \
    "$top/scripts/$(basename "$script")" "$top/scripts/support"
  exit $?
fi

run=$XDG_RUNTIME_DIR
. "$support/script-helpers.sh"
start_session_bus with-sway.sh || exit 2

xwayland=disable
[ "$mode" = xwayland ] && xwayland=enable
# native-scale-N: a native client on an output the compositor scales by N.
scale=1
case $mode in native-scale-*) scale=${mode#native-scale-} ;; esac
cat >"$run/sway.config" <<CONFIG
output HEADLESS-1 resolution 1024x768 position 0 0 scale $scale
xwayland $xwayland
default_border none
focus_follows_mouse no
# Windows keep their own size and place, as on a floating desktop.
for_window [title=".*"] floating enable
exec env > $run/sway.env
CONFIG
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$run/sway.config" >"$run/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  [ -s "$run/sway.env" ] && break
  sleep 0.05
done
[ -s "$run/sway.env" ] || { echo "with-sway.sh: sway did not start" >&2; cat "$run/sway.log" >&2; exit 2; }
WAYLAND_DISPLAY=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$run/sway.env")
SWAYSOCK=$(sed -n 's/^SWAYSOCK=//p' "$run/sway.env")
export WAYLAND_DISPLAY SWAYSOCK
if [ "$mode" = xwayland ]; then
  DISPLAY=$(sed -n 's/^DISPLAY=//p' "$run/sway.env")
  export DISPLAY
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
/usr/bin/python3 "$script" "$program" "$support" "$mode"
