#!/bin/sh
# Checks that the installed kiven3 package works: kiven3-url runs and builds
# an address, the programs' libraries are all found, and the menu entry, the
# icons, the AppStream metainfo and the man pages are in place (validated
# where the validators are installed).
#   packaging/check-installed.sh [PREFIX]      (default: /usr)
set -u
prefix=${1:-/usr}
id=com.example.kiven3
status=0
fail() { echo "check-installed: $*" >&2; status=1; }

# A search from the tests' shared table of engine cases: engine, term, address.
IFS='	' read -r engine term expected <<CASE
$(awk -F '\t' '$1 == "GoogleKensaku" { print $2 "\t" $3 "\t" $7 }' \
  "$(dirname "$0")/../tests/support/engine_addresses.tsv")
CASE
got=$("$prefix/bin/kiven3-url" search "$engine" "$term") || fail "kiven3-url search failed"
[ "$got" = "$expected" ] || fail "kiven3-url printed: $got"
"$prefix/bin/kiven3-url" --help >/dev/null || fail "kiven3-url --help failed"

for program in "$prefix/bin/kiven3" "$prefix/bin/kiven3-url"; do
  [ -x "$program" ] || { fail "not installed: $program"; continue; }
  if ldd "$program" | grep -q 'not found'; then fail "$program: libraries not found"; fi
done

for file in "$prefix/share/applications/$id.desktop" "$prefix/share/metainfo/$id.metainfo.xml" \
  "$prefix/share/man/man1/kiven3.1.gz" "$prefix/share/man/man1/kiven3-url.1.gz"; do
  [ -s "$file" ] || fail "not installed: $file"
done
for size in 16 32 48 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x$size/apps/kiven3.png" ] || fail "no ${size}x$size icon"
done
for page in kiven3 kiven3-url; do
  gzip -t "$prefix/share/man/man1/$page.1.gz" 2>/dev/null || fail "$page.1.gz is no gzip file"
done
grep -q '^Exec=kiven3' "$prefix/share/applications/$id.desktop" 2>/dev/null ||
  fail "the menu entry does not start kiven3"
grep -q '^Icon=kiven3$' "$prefix/share/applications/$id.desktop" 2>/dev/null ||
  fail "the menu entry does not name the icon"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry invalid"
fi
if command -v appstreamcli >/dev/null; then
  "$(dirname "$0")/validate-metainfo.sh" "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "metainfo invalid"
fi

[ $status -eq 0 ] && echo "check-installed: the installed package works"
exit $status
