#!/bin/bash
# Runs a command as an unprivileged user with a private, empty home:
#   as-user.sh COMMAND [ARG...]
# Input methods refuse to run as root (mozc's server exits at once), so when
# root starts a test it drops to nobody here; other users run the command as
# themselves, still with a private home. An argument written @PATH names a
# file or folder that the user may not be able to read where it is (a build
# under /root): it is copied into the private home, and the copy's path is
# passed instead.
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
arguments=()
for argument in "$@"; do
  if [[ $argument == @* ]]; then
    copy="$home/shared/${#arguments[@]}"
    mkdir -p "$copy"
    cp -r "${argument#@}" "$copy/" || exit 2
    argument="$copy/$(basename "${argument#@}")"
  fi
  arguments+=("$argument")
done
set -- env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
  XDG_DATA_HOME="$home/.local/share" "${arguments[@]}"
# The caller's folder may be closed to the user (a build under /root).
cd "$home" || exit 2
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$home"
  setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
else
  "$@"
fi
