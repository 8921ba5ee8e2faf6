#!/usr/bin/env bash
# Cross-builds kiven3 for 64-bit Windows in BUILD_DIR (default build-windows):
# gets Qt for MinGW (get-qt.sh, into a cache shared by every build tree),
# configures and builds the given targets (default: all, the tests included).
#
#   packaging/windows/build.sh [BUILD_DIR [TARGET...]]
set -euo pipefail
here=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
checkout=$(cd "$here/../.." && pwd)
build=${1:-$checkout/build-windows}
shift || true
mkdir -p "$build"
qt=$("$here/get-qt.sh")
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# kiven3-url.exe is compared with the Linux build's kiven3-url when there is one.
linux_url=()
if [ -x "$checkout/build/cli/kiven3-url" ]; then
  linux_url=(-DKIVEN3_LINUX_KIVEN3_URL="$checkout/build/cli/kiven3-url")
fi
cmake -S "$checkout" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  "${launcher[@]}" "${linux_url[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" "${targets[@]}"
