#!/bin/sh
# Runs a command with one Debian font package as the only Japanese font,
# as a desktop that installs just that package gives it:
#   with-only-font.sh PACKAGE COMMAND [ARG...]
# Every other font that covers Japanese is hidden through a private
# fontconfig configuration; the Latin fonts stay. Exits 77 (skipped) when
# the package is not installed.
set -eu
package=$1
shift
files=$(dpkg-query -L "$package" 2>/dev/null | grep -E '\.(ttf|ttc|otf)$' || true)
if [ -z "$files" ]; then
  echo "SKIPPED: $package is not installed (apt-get install $package)"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  echo '  <include>/etc/fonts/fonts.conf</include>'
  echo "  <cachedir>$dir/cache</cachedir>"
  echo '  <selectfont>'
  echo '    <rejectfont><pattern><patelt name="lang"><string>ja</string></patelt></pattern></rejectfont>'
  echo '    <acceptfont>'
  for file in $files; do
    echo "      <pattern><patelt name=\"file\"><string>$file</string></patelt></pattern>"
  done
  echo '    </acceptfont>'
  echo '  </selectfont>'
  echo '</fontconfig>'
} >"$dir/fonts.conf"
export FONTCONFIG_FILE="$dir/fonts.conf"
# The Japanese fonts left, for the log.
echo "Japanese fonts: $(fc-list :lang=ja family | sort -u | tr '\n' ';')"
"$@"
