#!/bin/sh
# Builds the Debian package in a Release build of its own and checks it with
# lintian when that is installed.
#   packaging/build-deb.sh [BUILD_DIR]     (default: build-deb beside packaging/)
# First installs what the build needs, as dev.sh does (with apt-get as root
# or through sudo, otherwise printing the line to run).
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-deb}

"$source_dir/dev.sh" package-deps

# Full hardening, as Debian asks of programs that handle outside input.
export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}"
cxxflags="" ldflags=""
if command -v dpkg-buildflags >/dev/null; then
  cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
fi
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVEN3_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build_dir"
(cd "$build_dir" && cpack -G DEB)
deb=$(ls -t "$build_dir"/kiven3_*.deb | head -n 1)
echo "$deb"
if command -v lintian >/dev/null; then
  lintian --info "$deb"
fi
