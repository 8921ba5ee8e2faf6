#!/bin/sh
# Validates AppStream metainfo with appstreamcli and fails on every error,
# warning and info but the accepted ones:
# - url-homepage-missing: kiven3 has no web homepage yet;
# - on AppStream before 1.0 (Debian 12), unknown-tag for <developer>, which
#   1.0 asks for in place of the older <developer_name>.
#   validate-metainfo.sh FILE...
set -u
status=0
version=$(appstreamcli --version 2>/dev/null | sed -n 's/^AppStream[^0-9]*\([0-9][0-9.]*\).*/\1/p' | tail -n 1)
accepted='url-homepage-missing'
case "$version" in
  0.*) accepted="$accepted|unknown-tag developer" ;;
esac
for file in "$@"; do
  rc=0
  out=$(appstreamcli validate --no-net "$file" 2>&1) || rc=$?
  # Lines such as "W: com.example.kiven3:12: url-homepage-missing".
  issues=$(printf '%s\n' "$out" | grep -E '^[EWI]: ')
  unaccepted=$(printf '%s\n' "$issues" | grep -E '^[EWI]: ' | grep -v -E ": ($accepted)\$")
  # A failure with no issue named (a file not found, not XML) fails too.
  if [ -n "$unaccepted" ] || { [ "$rc" -ne 0 ] && [ -z "$issues" ]; }; then
    printf '%s\n' "$out" >&2
    echo "validate-metainfo: $file: issues beside the accepted ones ($accepted)" >&2
    status=1
  fi
done
exit $status
