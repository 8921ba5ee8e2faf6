#!/usr/bin/env bash
# Checks that the README's commands do all set-up on a clean Debian release:
# builds a minimal root of that release with debootstrap, copies the committed
# tree in, then inside it
# - builds the package on the bare root with `packaging/build-deb.sh`,
#   installs it with apt and checks the installed package, then removes it;
# - runs `./dev.sh run` under Xvfb until the main window appears;
# - on that set-up, does the README's plain source build and install (into a
#   scratch root) and checks what it installed;
# - runs `./dev.sh test` to its end (with --no-windows: without the Windows
#   build, which the other release's check can run).
#
#   sudo tools/fresh-machine-check.sh [--fresh] [--no-windows] [RELEASE [ROOT_DIR]]
#
# RELEASE is bookworm (Debian 12, the default) or trixie (Debian 13). Needs
# root; installs debootstrap when it is missing. The package mirror is taken
# from this machine's apt sources (or $MIRROR). ROOT_DIR defaults to
# /var/tmp/kiven3-fresh-RELEASE and is reused when it already holds a root;
# --fresh deletes it first, for a truly fresh start. Each step's time is
# printed as it ends.
set -euo pipefail
repo=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
test_args=()
fresh=
while [ $# -gt 0 ]; do
  case "$1" in
    --no-windows) test_args=(--no-windows) ;;
    --fresh) fresh=1 ;;
    *) break ;;
  esac
  shift
done
release=${1:-bookworm}
case "$release" in
  bookworm | trixie) ;;
  *) echo "fresh-machine-check: RELEASE is bookworm or trixie, not \"$release\"" >&2; exit 2 ;;
esac
root=${2:-/var/tmp/kiven3-fresh-$release}

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-check: run as root" >&2; exit 2; }
if ! command -v debootstrap >/dev/null; then
  echo "== installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

mirror=${MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(grep -h -E '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null | grep -v security | head -n 1 | awk '{print $2}' || true)
fi
[ -n "$mirror" ] || { echo "fresh-machine-check: no mirror found; set MIRROR" >&2; exit 2; }

step_start=$SECONDS
# Ends a step: prints how long it took.
step_done() {
  local took=$((SECONDS - step_start))
  echo "   ($((took / 60)) min $((took % 60)) s)"
  step_start=$SECONDS
}

if [ -n "$fresh" ] && [ -e "$root" ]; then
  # Never through a mount left behind: that would delete the machine's own
  # /dev or /sys.
  if findmnt -rn -o TARGET | grep -q -F "$root/"; then
    echo "fresh-machine-check: something is still mounted below $root" >&2
    exit 1
  fi
  echo "== deleting the old root $root"
  rm -rf --one-file-system "$root"
fi
if [ ! -x "$root/bin/bash" ]; then
  echo "== debootstrap $release into $root"
  debootstrap --variant=minbase "$release" "$root" "$mirror" >/dev/null
  step_done
fi

mounts=(proc sys dev dev/pts)
# Runs on every way out, a failed step or a signal included: first ends what
# the steps left running inside the root (a test's X server or Wine), which
# would keep the mounts in use, then unmounts.
cleanup() {
  local pid m i inside
  inside=$(readlink -f "$root")
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$inside" ] && kill -KILL "$pid" 2>/dev/null
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    m=${mounts[$i]}
    if mountpoint -q "$root/$m"; then umount -l "$root/$m" || true; fi
  done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Slave mounts: unmounting below the root must never reach the machine's own
# /sys or /dev where mounts propagate.
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
mountpoint -q "$root/sys" || { mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"; }
mountpoint -q "$root/dev" || { mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"; }
mountpoint -q "$root/dev/pts" || mount --rbind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

echo "== copying the committed tree"
rm -rf "$root/root/kiven3"
mkdir -p "$root/root/kiven3"
git -C "$repo" archive HEAD | tar -x -C "$root/root/kiven3"

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  LANG=C.UTF-8 "$@"; }

echo "== a desktop to show the window on (not part of the README's set-up)"
in_root bash -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils >/dev/null'

step_done

echo "== packaging/build-deb.sh and apt install, on the bare root"
in_root bash -c '
  cd /root/kiven3
  packaging/build-deb.sh >/tmp/deb.log 2>&1 || { tail -n 30 /tmp/deb.log; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./build-deb/kiven3_0.1.0_amd64.deb >/dev/null
  packaging/check-installed.sh
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kiven3 >/dev/null
'
step_done

echo "== ./dev.sh run"
in_root bash -c '
  cd /root/kiven3
  Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:77
  ./dev.sh run >/tmp/run.log 2>&1 &
  app=$!
  for _ in $(seq 1 1800); do
    if xwininfo -root -tree 2>/dev/null | grep -q "KIVEN 3"; then
      echo "main window shown"; found=1; break
    fi
    kill -0 "$app" 2>/dev/null || break
    sleep 1
  done
  # dev.sh run execs the program: that process is the window itself.
  kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  if [ -z "${found:-}" ]; then tail -n 30 /tmp/run.log; exit 1; fi
'
step_done

echo "== the plain source build, on the set-up of ./dev.sh run"
in_root bash -c '
  cd /root/kiven3
  cmake -S . -B build-plain >/tmp/plain.log 2>&1 || { tail -n 30 /tmp/plain.log; exit 1; }
  grep "Tests not built" /tmp/plain.log
  cmake --build build-plain -j "$(nproc)" >/tmp/plain.log 2>&1 || { tail -n 30 /tmp/plain.log; exit 1; }
  DESTDIR=/tmp/plain-root cmake --install build-plain >/dev/null
  packaging/check-installed.sh /tmp/plain-root/usr/local
'
step_done

echo "== ./dev.sh test ${test_args[*]}"
status=0
in_root bash -c 'cd /root/kiven3 && ./dev.sh test "$@"' dev.sh "${test_args[@]}" || status=$?
step_done
exit $status
