#!/usr/bin/env bash
# Installs kiven3-setup.exe silently into a fresh Wine prefix, starts the
# installed kiven3.exe, searches with it so that the address reaches a fake
# browser registered for http, does the same with the installed
# kiven3-url.exe, then uninstalls and checks nothing is left. Runs under
# tests/support/with-xvfb.sh (the window needs an X server):
#
#   packaging/windows/test-installer.sh SETUP_EXE FAKE_BROWSER_EXE WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
setup=$(readlink -f "$1")
browser=$(readlink -f "$2")
work=$(mkdir -p "$3" && cd "$3" && pwd)

# A prefix of its own, without the build's Qt on the search path: the
# installed programs must find everything in their own folder.
export WINEPREFIX=$work/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
"$here/wine-prefix.sh" "$WINEPREFIX"
# The server and Wine's own programs on /dev/null, not on our output.
wineserver -p30 </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT

fail() {
  echo "test-installer: $*" >&2
  exit 1
}
# shellcheck source=../../tests/support/script-helpers.sh
. "$here/../../tests/support/script-helpers.sh"
poll_seconds=30  # Wine starts programs slowly
windows_path() { echo "Z:$1" | tr / '\\'; }

echo "installing silently"
wine "$(windows_path "$setup")" /S
wineserver -w || true
wineserver -p30 </dev/null >/dev/null 2>&1
wine wineboot </dev/null >/dev/null 2>&1
users=$WINEPREFIX/drive_c/users
dir=$(dirname "$(find "$users" -path '*AppData/Local/Programs/kiven3/kiven3.exe' | head -n 1)")
[ -f "$dir/kiven3.exe" ] || fail "kiven3.exe not installed below $users"
for file in kiven3-url.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll \
  libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll imageformats/qico.dll \
  licenses/Qt-LGPL-3.0.txt licenses/kiven3-LICENSE.txt; do
  [ -f "$dir/$file" ] || fail "$file not installed"
done
# The native style's plug-in, whose name depends on Qt's version.
ls "$dir"/styles/*.dll >/dev/null 2>&1 || fail "no style plug-in installed"
link=$(find "$users" -path '*Start Menu/Programs/kiven3.lnk' | head -n 1)
[ -n "$link" ] || fail "no Start-menu entry"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kiven3' /v UninstallString \
  >/dev/null 2>&1 || fail "not registered for uninstalling"

echo "registering the fake browser for http"
wine reg add 'HKCR\http\shell\open\command' /ve /t REG_SZ \
  /d "\"$(windows_path "$browser")\" \"%1\"" /f >/dev/null 2>&1
export KIVEN3_LAUNCH_LOG=$work/launches.log
rm -f "$KIVEN3_LAUNCH_LOG"

echo "starting the installed kiven3.exe and searching with Google"
wine "$(windows_path "$dir/kiven3.exe")" </dev/null >"$work/kiven3.log" 2>&1 &
app=$!
poll window_titled 'KIVEN 3' || fail "the installed kiven3.exe showed no window"
poll window_viewable || fail "the window did not map"
sleep 1
# The window's client area (no window manager draws a frame): the first term
# box, then the Google button, at their places in the layout.
xdotool mousemove --window "$window" 200 55 click 1
sleep 0.3
xdotool type --delay 50 "$(engine_case GoogleAsciiTerm first)"
sleep 0.3
xdotool mousemove --window "$window" 74 152 click 1
has_line() { [ -s "$KIVEN3_LAUNCH_LOG" ]; }
poll has_line || fail "no address reached the fake browser from the window"
expected=$(engine_case GoogleAsciiTerm address)
[ "$(cat "$KIVEN3_LAUNCH_LOG")" = "$expected" ] ||
  fail "the browser got '$(cat "$KIVEN3_LAUNCH_LOG")', not '$expected'"
kill "$app" 2>/dev/null || true
wine taskkill /f /im kiven3.exe >/dev/null 2>&1 || true

echo "searching with the installed kiven3-url.exe"
rm -f "$KIVEN3_LAUNCH_LOG"
expected=$(engine_case YahooTokyoAlone address)
LC_ALL=C.UTF-8 wine "$(windows_path "$dir/kiven3-url.exe")" open "$(engine_case YahooTokyoAlone engine)" \
  "$(engine_case YahooTokyoAlone first)" >"$work/url.out"
[ "$(cat "$work/url.out")" = "$expected" ] ||
  fail "kiven3-url.exe printed '$(cat "$work/url.out")'"
poll has_line || fail "no address reached the fake browser from kiven3-url.exe"
[ "$(cat "$KIVEN3_LAUNCH_LOG")" = "$expected" ] ||
  fail "the browser got '$(cat "$KIVEN3_LAUNCH_LOG")' from kiven3-url.exe"

echo "uninstalling silently"
# The uninstaller copies itself elsewhere and returns at once; _?= keeps it
# in place so the wait is for the real work.
wine "$(windows_path "$dir/uninstall.exe")" /S "_?=$(windows_path "$dir")"
wineserver -w || true
rm -f "$dir/uninstall.exe"  # left by _?=, as Windows would
left=$(find "$dir" -type f 2>/dev/null | head -n 5)
[ -z "$left" ] || fail "left after uninstalling: $left"
[ -z "$(find "$users" -path '*Start Menu/Programs/kiven3.lnk')" ] || fail "Start-menu entry left"
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kiven3' >/dev/null 2>&1; then
  fail "uninstall entry left in the registry"
fi
echo "installer: installed, searched, uninstalled"
