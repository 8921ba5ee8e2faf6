#!/bin/bash
# Runs a test against kiven3 in a headless KDE Plasma compositor, as a person
# on a Plasma Wayland desktop would use it:
#   with-kwin.sh native|xwayland fcitx|unset KIVEN3 HELP_PAGE NOTEPAD SCRIPT SUPPORT_DIR
# kwin_wayland runs on a virtual 1280x1024 output with Xwayland, and starts
# fcitx5 (with mozc) itself as its Wayland input method, as Plasma sets it
# up. The second argument is what the session gives programs: fcitx is
# im-config's QT_IM_MODULE=fcitx, unset is Plasma's own advice (no
# QT_IM_MODULE). Everything runs with a private home, runtime folder and
# session bus, from copies of the programs and the scripts; kwin and mozc
# misbehave as root, so a root caller drops to user 65534 first. Runs SCRIPT
# with Debian's python3 as
#   SCRIPT COPIED_KIVEN3 COPIED_NOTEPAD COPIED_SUPPORT_DIR MODE IM
# with WAYLAND_DISPLAY, DISPLAY, the session bus and KIVEN3_KWIN_LOG (kwin's
# log, where its scripts print) set.
set -u

# kwin starts the session's first program with its environment, this script
# with --environment-to: the environment tells where Xwayland runs.
if [ "$1" = --environment-to ]; then
  env >"$2.part" && mv "$2.part" "$2"
  exit
fi

mode=$1 im=$2 program=$3 help=$4 notepad=$5 script=$6 support=$7
here=$(dirname "$(readlink -f "$0")")

case "${KIVEN3_KWIN_PHASE:-}" in
  "")
    for tool in kwin_wayland Xwayland fcitx5 setpriv dbus-daemon; do
      command -v "$tool" >/dev/null || { echo "with-kwin.sh: $tool is not installed" >&2; exit 77; }
    done
    top=$(mktemp -d)
    trap 'rm -rf "$top"' EXIT
    mkdir -p "$top/app/bin" "$top/app/share/kiven3" "$top/scripts" "$top/kwin" "$top/home" "$top/run"
    cp "$program" "$top/app/bin/kiven3"
    cp "$help" "$top/app/share/kiven3/help.htm"
    cp "$notepad" "$top/app/bin/notepad"
    cp -r "$support" "$top/scripts/support"
    cp "$here"/*.py "$here/with-kwin.sh" "$support/with-input-method.sh" "$top/scripts/"
    cp -n "$script" "$top/scripts/"
    # A plain copy: the installed binary carries a file capability
    # (cap_sys_resource) that a container may refuse at exec. kwin takes its
    # own platform plugin only under its own name.
    cp "$(command -v kwin_wayland)" "$top/kwin/kwin_wayland"
    . "$support/script-helpers.sh"
    run_in_session "$top" \
      KIVEN3_KWIN_PHASE=user KIVEN3_KWIN="$top/kwin/kwin_wayland" KIVEN3_SHOTS="${KIVEN3_SHOTS:-}" \
      KIVEN3_CHECKS="${KIVEN3_CHECKS:-}" \
      "$top/scripts/with-kwin.sh" "$mode" "$im" "$top/app/bin/kiven3" \
      "$top/app/share/kiven3/help.htm" "$top/app/bin/notepad" \
      "$top/scripts/$(basename "$script")" "$top/scripts/support"
    exit $?
    ;;
  user)
    run=$XDG_RUNTIME_DIR
    . "$support/script-helpers.sh"
    start_session_bus with-kwin.sh || exit 2
    # What Plasma writes when the user picks fcitx5 as the virtual keyboard.
    mkdir -p "$HOME/.config"
    cat >"$HOME/.config/kwinrc" <<'CONFIG'
[Wayland]
InputMethod=/usr/share/applications/org.fcitx.Fcitx5.desktop
CONFIG
    # The session's environment, as im-config gives it; Plasma's advice
    # leaves QT_IM_MODULE unset.
    export XMODIFIERS=@im=fcitx
    [ "$im" = fcitx ] && export QT_IM_MODULE=fcitx
    KIVEN3_KWIN_PHASE=session "$(dirname "$0")/with-input-method.sh" fcitx5-by-session \
      "$0" "$@"
    exit $?
    ;;
esac

# The session: kwin with its input method, then the test.
run=$XDG_RUNTIME_DIR
kwin=
cleanup() {
  [ -z "$kwin" ] && return
  kill "$kwin" 2>/dev/null
  wait "$kwin" 2>/dev/null
}
trap cleanup EXIT
options=(--virtual --xwayland --width 1280 --height 1024 --socket kiven3
  --no-lockscreen --no-global-shortcuts)
# Plasma 5 only; Plasma 6 has no such option.
"$KIVEN3_KWIN" --help 2>/dev/null | grep -q -- --no-kactivities &&
  options+=(--no-kactivities)
# The scripts print to kwin's log: Plasma 5 logs print() as js; the rule
# lets kwin_scripting's own messages through as well.
KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
  QT_LOGGING_RULES="kwin_scripting.debug=true" \
  "$KIVEN3_KWIN" "${options[@]}" "$0 --environment-to $run/session.env" \
  >"$run/kwin.log" 2>&1 &
kwin=$!
for _ in $(seq 600); do
  [ -s "$run/session.env" ] && break
  kill -0 "$kwin" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$run/session.env" ]; then
  echo "with-kwin.sh: kwin did not start" >&2
  cat "$run/kwin.log" >&2
  exit 2
fi
WAYLAND_DISPLAY=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$run/session.env")
DISPLAY=$(sed -n 's/^DISPLAY=//p' "$run/session.env")
export WAYLAND_DISPLAY DISPLAY
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0 KIVEN3_KWIN_LOG=$run/kwin.log
/usr/bin/python3 "$script" "$program" "$notepad" "$support" "$mode" "$im"
status=$?
[ $status -eq 0 ] || { echo "--- kwin's log:"; grep -v '^js: ' "$run/kwin.log" | tail -n 40; }
exit $status
