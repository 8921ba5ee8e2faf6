#!/usr/bin/env bash
# Puts Qt 6.4.2 for 64-bit Windows (MinGW-w64) into BUILD_DIR/qt6-mingw and
# prints that folder.
#
#   packaging/windows/get-qt.sh BUILD_DIR
#
# A prebuilt copy is taken from ../shared/windows/qt6-mingw-6.4.2.tar.xz,
# beside the checkout, when it is there and matches its SHA256SUMS. Otherwise
# Qt is cross-built from Debian 12's own qt6-base source (about 15 minutes on
# two cores), with Debian's Linux Qt 6.4.2 as the host tools: the two versions
# must be the same. Needs root for apt-get when packages or the deb-src entry
# are missing. Progress goes to standard error.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
checkout=$(cd "$here/../.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$build/qt6-mingw
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
shared=$checkout/../shared/windows
tarball=qt6-mingw-6.4.2.tar.xz

say() { echo "get-qt: $*" >&2; }

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix"

if [ -f "$shared/$tarball" ] && [ -f "$shared/SHA256SUMS" ] &&
  (cd "$shared" && grep " $tarball\$" SHA256SUMS | sha256sum --check --status -); then
  say "unpacking the prebuilt $tarball"
  tar -C "$build" -xJf "$shared/$tarball"
  touch "$prefix/.complete"
  echo "$prefix"
  exit 0
fi
if [ -f "$shared/$tarball" ]; then
  say "$shared/$tarball does not match SHA256SUMS; building Qt from source"
else
  say "no prebuilt Qt beside the checkout; building Qt from Debian's source"
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Debian's source packages need a deb-src entry. A fresh Debian 12 has only
# "Types: deb" in debian.sources (or "deb" lines in sources.list on older
# installs): add the matching deb-src entries for the main archive.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
  say "enabling deb-src for the Debian archive"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      awk 'BEGIN { RS = ""; ORS = "\n\n" } /Types: deb-src/ && !/debian-security/' |
      as_root tee /etc/apt/sources.list.d/kiven3-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep -v security | sed 's/^deb /deb-src /' |
      as_root tee /etc/apt/sources.list.d/kiven3-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq
fi

work=$build/qt-source
src=$work/qt6-base-6.4.2+dfsg
mkdir -p "$work"
if [ ! -d "$src" ]; then
  say "fetching Debian's qt6-base source"
  # Unpacks the source and applies Debian's patches.
  (cd "$work" && apt-get source -qq qt6-base >&2)
fi

# Every option, and why:
#  QT_HOST_PATH*                Debian's Linux Qt 6.4.2 runs moc, rcc and uic.
#  BUILD_SHARED_LIBS=ON         DLLs: Qt stays dynamically linked (LGPL).
#  FEATURE_optimize_size=ON     -Os, smaller DLLs.
#  sql, network, dbus, opengl, printsupport, concurrent, xml OFF
#                               modules kiven3 does not use; opengl needs the
#                               three switches, else Windows still gets
#                               dynamic OpenGL.
#  FEATURE_tabletevent=OFF      Debian's +dfsg source lacks the wintab headers.
#  FEATURE_direct2d1_1=OFF      skips the experimental direct2d plugin; direct2d
#                               itself must stay on, or qwindows.dll fails to
#                               link in 6.4.2.
#  FEATURE_system_*=OFF         the bundled zlib, pcre2, harfbuzz, freetype,
#                               libpng...: no extra DLLs beside Qt's.
#  FEATURE_freetype=ON          the offscreen platform on Windows uses it.
#  jpeg, gif, zstd, icu OFF     not needed; no MinGW builds of zstd and ICU.
#  FEATURE_androiddeployqt=OFF  Debian's patches turn it on when cross-compiling.
#  FEATURE_style_windowsvista   the native look.
say "configuring Qt"
cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR= \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON \
  -DFEATURE_optimize_size=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF \
  -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_direct2d1_1=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF \
  -DFEATURE_system_libb2=OFF \
  -DFEATURE_freetype=ON \
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
  -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_androiddeployqt=OFF \
  -DFEATURE_style_windowsvista=ON >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }

say "building Qt (log: $work/build.log)"
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" --strip >"$work/install.log" 2>&1

# The MinGW run-time DLLs that Qt and the programs share, stripped (Debian
# ships them with debugging data: libstdc++-6.dll is 23 MB before, 2 MB after).
for dll in /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll \
  /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll \
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll; do
  x86_64-w64-mingw32-strip --strip-unneeded -o "$prefix/bin/$(basename "$dll")" "$dll"
done
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
