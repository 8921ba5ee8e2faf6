#!/bin/sh
# Sets the X server's Xft.dpi, as a desktop's scaling setting does, then runs
# the command: with-xft-dpi.sh DPI COMMAND [ARG...]
set -eu
dpi=$1
shift
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"
exec "$@"
