#!/bin/sh
# Installs the build into a scratch root and checks the desktop entry and the
# AppStream metainfo with the freedesktop validators, where they are present.
#   validate-install.sh BUILD_DIR SCRATCH_ROOT APP_ID
set -eu
build=$1 root=$2 id=$3
if ! command -v desktop-file-validate >/dev/null && ! command -v appstreamcli >/dev/null; then
  echo "neither desktop-file-validate nor appstreamcli is installed"
  exit 77
fi
rm -rf "$root"
cmake --install "$build" --prefix "$root" >/dev/null

status=0
for file in "$root/share/applications/$id.desktop" "$root/share/metainfo/$id.metainfo.xml" \
  "$root/share/icons/hicolor/16x16/apps/kiven3.png" "$root/share/icons/hicolor/32x32/apps/kiven3.png" \
  "$root/share/icons/hicolor/48x48/apps/kiven3.png" "$root/share/icons/hicolor/256x256/apps/kiven3.png" \
  "$root/share/kiven3/help.htm" "$root/bin/kiven3" "$root/bin/kiven3-url"; do
  [ -e "$file" ] || { echo "not installed: $file" >&2; status=1; }
done
ls "$root"/share/man/man1/kiven3.1* "$root"/share/man/man1/kiven3-url.1* >/dev/null || status=1

if command -v desktop-file-validate >/dev/null; then
  # The validator exits 0 on hints and warnings; treat any warning or error as failure.
  out=$(desktop-file-validate "$root/share/applications/$id.desktop" 2>&1) || status=1
  if printf '%s\n' "$out" | grep -E ': (warning|error):' >&2; then status=1; fi
else
  echo "desktop-file-validate not found: desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  "$(dirname "$0")/validate-metainfo.sh" "$root/share/metainfo/$id.metainfo.xml" || status=1
else
  echo "appstreamcli not found: metainfo not validated"
fi
exit $status
