#!/bin/bash
# Measures start-up, peak memory and click-to-launch of kiven3 against a bare
# Qt window under a private X server, and plots the start-up distributions.
#
#   bench/startup/run.sh BUILD_DIR [RUNS] [PLOT.png]
#
# BUILD_DIR is a tree configured with -DKIVEN3_BENCH=ON (Release for figures
# worth keeping). Results go to BUILD_DIR/bench/startup/results; the plot
# there too unless PLOT.png is given.
#
# Then the same again on a private session bus as an ordinary user, with no
# input method, with fcitx5 and with IBus running (each with mozc, the
# program started with the matching QT_IM_MODULE, and the window given the
# focus as it maps, so the term box switches the input method during
# start-up): results in results/im-none, results/im-fcitx5 and
# results/im-ibus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[ $# -ge 1 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
runs=${2:-30}
bench="$build/bench/startup"
out="$bench/results"
plot=${3:-$out/startup.png}

cmake --build "$build" --target startup_bench
mkdir -p "$out"
rm -f "$out"/*.csv "$out"/*.dat "$out"/*.log "$out/summary.md"
support="$root/tests/support"
# Where the Google button shows on the same screen, found by its accessible
# name in a run of its own (the measured runs go without AT-SPI).
read -r x y < <("$support/with-xvfb.sh" "$support/with-atspi.sh" \
  /usr/bin/python3 "$root/tools/control_centre.py" --run "$build/app/kiven3" Google)
click="$x,$y"
echo "The Google button is at $click"

status=0
"$support/with-xvfb.sh" "$bench/startup_bench" \
  --kiven3 "$build/app/kiven3" --bare "$bench/bare_window" \
  --probe-dir "$bench/probe" --out "$out" --runs "$runs" --click "$click" || status=$?

for framework in none fcitx5 ibus; do
  echo "With input method: $framework"
  # Written by the ordinary user, then kept beside the other results.
  scratch=$(mktemp -d)
  chmod 0777 "$scratch"
  "$support/as-user.sh" @"$support/with-xvfb.sh" @"$support/with-atspi.sh" \
    @"$support/with-input-method.sh" "$framework" \
    env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON @"$bench/startup_bench" \
    --kiven3 @"$build/app/kiven3" --bare @"$bench/bare_window" \
    --probe-dir @"$bench/probe" --out "$scratch" --runs "$runs" --focus-on-map 1 \
    --click "$click" || status=$?
  rm -rf "$out/im-$framework"
  cp -r "$scratch" "$out/im-$framework"
  rm -rf "$scratch"
done

if command -v gnuplot >/dev/null; then
  gnuplot -e "results='$out'; output='$plot'" "$here/startup.gp"
  echo "Plot: $plot"
else
  echo "gnuplot is not installed: no plot" >&2
fi
exit $status
