#!/bin/sh
# Makes the Wine prefix PREFIX once, with the fonts kiven3's windows need:
# Debian's Wine has no Tahoma (the default dialog font, whose stand-in is
# arbitrary otherwise) nor Marlett (the title bar's buttons) in a new prefix,
# and no Japanese face. The Japanese face is IPA P Gothic, which has the
# Windows gothic's widths the layout was drawn for: with the fixed-pitch IPA
# Gothic, whose kana are a whole em wide, the longer captions do not fit and
# the windows fit them at smaller sizes. Tahoma is linked to it for Japanese,
# as Windows links its dialog font to a Japanese one, so window titles show it.
# Safe to call from several programs at once.
#
#   packaging/windows/wine-prefix.sh PREFIX
set -eu
prefix=$1
# The marker names the fonts set up, so that a prefix made with others is
# set up again.
ready=$prefix/.kiven3-ready
fonts_set_up='tahoma marlett ipagp'
[ "$(cat "$ready" 2>/dev/null)" = "$fonts_set_up" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ "$(cat "$ready" 2>/dev/null)" = "$fonts_set_up" ] && exit 0
WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  wineboot -i >/dev/null 2>&1
WINEPREFIX=$prefix wineserver -w
fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
# A prefix set up before has the fixed-pitch face.
rm -f "$fonts/ipag.ttf"
for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
  /usr/share/wine/fonts/marlett.ttf /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf; do
  [ -f "$font" ] && cp -L "$font" "$fonts/"
done
for face in Tahoma "Tahoma Bold" "MS Shell Dlg" "MS Shell Dlg 2"; do
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg add \
    'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v "$face" /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1
done
WINEPREFIX=$prefix wineserver -w
echo "$fonts_set_up" >"$ready"
