#!/usr/bin/env bash
# Sets up, builds, runs and tests kiven3 on Debian 12 (bookworm) and Debian 13
# (trixie).
#
#   ./dev.sh run     install what is missing, build, start kiven3
#   ./dev.sh test    install what is missing, build, run every test
#   ./dev.sh test --no-windows   the same without the Windows build
#   ./dev.sh build   install what is missing, build
#   ./dev.sh package-deps   install what packaging/build-deb.sh needs
#
# Missing Debian packages are installed with apt-get, as root or through
# sudo; where neither is possible the exact apt-get line is printed.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

run_packages=(
  cmake ninja-build make g++ pkg-config qt6-base-dev libxcb-cursor0 fonts-ipafont-gothic xdg-utils
  libtomlplusplus-dev
)
# What packaging/build-deb.sh needs besides.
package_packages=("${run_packages[@]}" dpkg-dev file)
# Only names that every supported release has: libclang-rt-dev is the
# fuzzers' run-time library of the release's default clang (clang 14 on
# Debian 12, 19 on Debian 13), as clang itself is.
test_packages=(
  "${run_packages[@]}"
  googletest libgtest-dev libbenchmark-dev libcurl4-openssl-dev clang libclang-rt-dev
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick xclip openbox dbus at-spi2-core python3 python3-pyatspi
  desktop-file-utils appstream dpkg-dev file libxcb-damage0-dev libxcb-xtest0-dev libxcb-xfixes0-dev
  qt6-gtk-platformtheme qt6-wayland sway grim wtype wl-clipboard xwayland
  kwin-wayland kwin-style-breeze
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 ibus ibus-mozc python3-gi gir1.2-ibus-1.0 procps
  # A GNOME session's shell, and GTK for another program on its desktop.
  gnome-shell gir1.2-gtk-3.0
  # The other Japanese gothics desktops install, each tested as the only one.
  fonts-noto-cjk fonts-vlgothic fonts-takao-gothic
)
# The Windows build: MinGW, Qt's host tools, Wine to run it, NSIS for the
# installer; xz-utils and dpkg-dev unpack or fetch Qt's source.
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix qt6-base-dev-tools wine wine64
  fonts-wine nsis xz-utils
)

ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $line >/dev/null
  elif command -v sudo >/dev/null 2>&1; then
    echo "Installing with sudo: ${missing[*]}"
    sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
    sudo DEBIAN_FRONTEND=noninteractive $line >/dev/null
  else
    echo "Missing packages. Run as root, then try again:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
  fi
}

# The comment at the top of this file.
usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
  exit 2
}

jobs=$(nproc 2>/dev/null || echo 2)

configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# Runs ctest in a build tree, keeping its closing summary in the output, and
# adds its counts to the totals. ctest's summary says "N% tests passed, F
# tests failed out of T", where T counts skipped tests but not disabled ones,
# then lists the tests that did not run, each with its reason (Skipped,
# Disabled): every one of them counts as skipped, none as passed.
passed=0
failed=0
skipped=0
skipped_tests=()
run_ctest() {
  local dir=$1
  shift
  local log
  log=$(mktemp)
  local status=0
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log" || status=$?
  local line total='' failed_here='' listing='' counted_skips=0 skipped_here=()
  while IFS= read -r line; do
    if [[ $line =~ tests\ passed,\ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+)$ ]]; then
      failed_here=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} listing='' counted_skips=0 skipped_here=()
    elif [ -n "$total" ] && [ "$line" = "The following tests did not run:" ]; then
      listing=1
    elif [ -n "$listing" ] && [[ $line =~ ^[[:space:]]+[0-9]+\ -\ (.+)\ \(([^()]+)\)$ ]]; then
      skipped_here+=("${BASH_REMATCH[1]} (${BASH_REMATCH[2]}, $dir)")
      [ "${BASH_REMATCH[2]}" = Disabled ] || counted_skips=$((counted_skips + 1))
    else
      listing=
    fi
  done <"$log"
  rm -f "$log"
  if [ -n "$total" ] && [ $((total - failed_here - counted_skips)) -ge 0 ]; then
    failed=$((failed + failed_here))
    passed=$((passed + total - failed_here - counted_skips))
    skipped=$((skipped + ${#skipped_here[@]}))
    skipped_tests+=("${skipped_here[@]}")
  else
    failed=$((failed + 1))
  fi
  return $status
}

case "${1:-}" in
  run)
    ensure_packages "${run_packages[@]}"
    configure_and_build build-run -DCMAKE_BUILD_TYPE=Release -DKIVEN3_TESTS=OFF
    exec build-run/app/kiven3
    ;;
  package-deps)
    ensure_packages "${package_packages[@]}"
    ;;
  build)
    ensure_packages "${test_packages[@]}" "${windows_packages[@]}"
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVEN3_BENCH=ON
    ;;
  test)
    windows=1
    case "${2:-}" in
      "") ;;
      --no-windows) windows= ;;
      *) usage ;;
    esac
    if [ -n "$windows" ]; then
      ensure_packages "${test_packages[@]}" "${windows_packages[@]}"
    else
      ensure_packages "${test_packages[@]}"
    fi
    status=0
    # Everything, the windows included, with the benchmarks compiled.
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVEN3_BENCH=ON
    run_ctest build || status=1
    # The code without windows once more under AddressSanitizer and UBSan.
    configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKIVEN3_GUI=OFF \
      -DKIVEN3_SANITIZE=ON
    run_ctest build-sanitize || status=1
    # The codec and line-mode fuzzers, each for a bounded time.
    configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVEN3_GUI=OFF \
      -DKIVEN3_TESTS=ON -DKIVEN3_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
    run_ctest build-fuzz -L fuzz || status=1
    # The Windows build, cross-compiled with MinGW and tested under Wine.
    if [ -n "$windows" ]; then
      packaging/windows/build.sh build-windows
      run_ctest build-windows || status=1
    fi
    echo
    for test in "${skipped_tests[@]}"; do
      echo "skipped: $test"
    done
    echo "all: $passed passed, $failed failed, $skipped skipped"
    exit $status
    ;;
  *)
    usage
    ;;
esac
