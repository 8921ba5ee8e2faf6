#!/usr/bin/env bash
# Puts Qt for 64-bit Windows (MinGW-w64) of the same version as the installed
# Linux Qt (qt6-base-dev, whose moc, rcc and uic it borrows) into a cache
# that every build tree shares, and prints that folder:
#
#   packaging/windows/get-qt.sh        prints e.g. ~/.cache/kiven3/qt6-mingw-6.4.2
#
# The cache is ${XDG_CACHE_HOME:-~/.cache}/kiven3/qt6-mingw-VERSION. A
# prebuilt copy is taken from ../shared/windows/qt6-mingw-VERSION.tar.xz,
# beside the checkout, when it is there and matches its SHA256SUMS. Otherwise
# Qt is cross-built from the running Debian release's own qt6-base source:
# on two cores about 13 minutes for Qt 6.4.2 and 28 to 40 for Qt 6.8.2. The source
# is fetched with apt-get through a sources list and state of its own in the
# cache; the machine's apt configuration is left as it is. Progress goes to
# standard error.
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
checkout=$(cd "$here/../.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
shared=$checkout/../shared/windows

say() { echo "get-qt: $*" >&2; }
die() { say "$*"; exit 1; }

# The Linux Qt's version, e.g. 6.4.2 from 6.4.2+dfsg-10, and its source.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
  die "qt6-base-dev is not installed"
source_package=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
version=${host_version#*:}
version=${version%%[+~-]*}
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "cannot read Qt's version from $host_version"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kiven3
prefix=$cache/qt6-mingw-$version
tarball=qt6-mingw-$version.tar.xz
mkdir -p "$cache"

# One build tree at a time fills the cache; the others wait and then use it.
exec 9>"$prefix.lock"
if ! flock -n 9; then
  say "waiting for another build to finish $prefix"
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix"

if [ -f "$shared/$tarball" ] && [ -f "$shared/SHA256SUMS" ] &&
  (cd "$shared" && grep " $tarball\$" SHA256SUMS | sha256sum --check --status -); then
  say "unpacking the prebuilt $tarball into $prefix"
  unpack=$(mktemp -d "$cache/unpack.XXXXXX")
  tar -C "$unpack" -xJf "$shared/$tarball"
  mv "$unpack/qt6-mingw" "$prefix"
  rm -rf "$unpack"
  touch "$prefix/.complete"
  echo "$prefix"
  exit 0
fi
if [ -f "$shared/$tarball" ]; then
  say "$shared/$tarball does not match SHA256SUMS; building Qt from source"
else
  say "no prebuilt Qt $version beside the checkout; building it from Debian's source"
fi
say "this takes a while: on two cores about 13 minutes for Qt 6.4.2, 28 to 40 for Qt 6.8.2;" \
  "here: $jobs jobs"

work=$prefix.work
mkdir -p "$work"

# 1. The source, through a private apt set-up: the running release's suites
#    on the mirror this machine already uses, with deb-src entries.
. /etc/os-release
suite=${VERSION_CODENAME:?no release code name in /etc/os-release}
mirror=${MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -E '^(URIs:|deb )' | grep -v security |
    sed -E 's/^deb +(\[[^]]*\] +)?//; s/^URIs: *//' | awk '{ print $1; exit }' || true)
fi
mirror=${mirror:-http://deb.debian.org/debian}
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
signed_by=
[ -f "$keyring" ] && signed_by="[signed-by=$keyring] "
printf 'deb-src %s%s %s main\n' "$signed_by" "$mirror" "$suite" "$signed_by" "$mirror" "$suite-updates" \
  >"$apt_dir/sources.list"
: >"$apt_dir/status"
apt_options=(
  -o Dir::Etc::SourceList="$apt_dir/sources.list"
  -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::State::status="$apt_dir/status"
  -o Dir::Cache="$apt_dir" -o Dir::Cache::archives="$apt_dir/archives"
  -o Debug::NoLocking=true
)
# apt's download sandbox user may not reach a folder in the user's home.
apt_options+=(-o APT::Sandbox::User="$(id -un)")

say "step 1 of 4: fetching $source_package $source_version from $mirror $suite"
apt-get "${apt_options[@]}" -qq update >&2 || die "apt-get update failed for $mirror $suite"
source_dir=$work/source
rm -rf "$source_dir"
mkdir -p "$source_dir"
# The exact source of the installed package; failing that, the suite's.
# Unpacks the source and applies Debian's patches.
(cd "$source_dir" && { apt-get "${apt_options[@]}" -qq source "$source_package=$source_version" ||
  apt-get "${apt_options[@]}" -qq source "$source_package"; } >&2) ||
  die "apt-get source $source_package failed"
src=$(find "$source_dir" -mindepth 1 -maxdepth 1 -type d -name "$source_package-*" | head -n 1)
[ -n "$src" ] || die "no unpacked source in $source_dir"
case "$(basename "$src")" in
  "$source_package-$version" | "$source_package-$version"[+~]*) ;;
  *) die "the source $(basename "$src") is not Qt $version" ;;
esac

# Every option, and why:
#  QT_HOST_PATH*                Debian's Linux Qt runs moc, rcc and uic.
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
say "step 2 of 4: configuring Qt $version (log: $work/configure.log)"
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

# Ninja's "[n/N] ..." lines, one in each twentieth of the build, with the
# time so far.
show_progress() {
  local line done total shown=0 step took
  while IFS= read -r line; do
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
    step=$((done * 20 / total))
    if [ "$step" -gt "$shown" ]; then
      shown=$step
      took=$((SECONDS - start))
      printf 'get-qt:   [%d/%d] %d%%, %d min %02d s\n' "$done" "$total" $((done * 100 / total)) \
        $((took / 60)) $((took % 60)) >&2
    fi
  done
}
say "step 3 of 4: building Qt with $jobs jobs (log: $work/build.log)"
start=$SECONDS
set +e
cmake --build "$work/build" -j "$jobs" 2>&1 | tee "$work/build.log" | show_progress
build_status=${PIPESTATUS[0]}
set -e
[ "$build_status" -eq 0 ] || { tail -n 40 "$work/build.log" >&2; exit 1; }
say "built in $(((SECONDS - start) / 60)) min"

say "step 4 of 4: installing into $prefix"
cmake --install "$work/build" --strip >"$work/install.log" 2>&1 ||
  { tail -n 40 "$work/install.log" >&2; exit 1; }

# The MinGW run-time DLLs that Qt and the programs share, stripped (Debian
# ships them with debugging data: libstdc++-6.dll is 23 MB before, 2 MB after).
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  path=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
  [ -f "$path" ] || path=/usr/x86_64-w64-mingw32/lib/$dll
  [ -f "$path" ] || die "the MinGW run-time $dll was not found"
  x86_64-w64-mingw32-strip --strip-unneeded -o "$prefix/bin/$dll" "$path"
done
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
