# Shell functions shared by the scripts that drive kiven3 and the programs
# around it (bash):  . tests/support/script-helpers.sh

# Runs a command until it succeeds, every 0.05 s for up to poll_seconds
# (default 20) seconds; fails if it never does.
poll() {
  local tries=$((${poll_seconds:-20} * 20)) try
  for ((try = 0; try < tries; try++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# True once a window whose title matches the pattern exists; its id goes to
# $window. For poll: poll window_titled 'KIVEN 3'
window_titled() {
  window=$(xdotool search --name "$1" 2>/dev/null | head -n 1) && [ -n "$window" ]
}

window_viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }

# A window's place on the screen and its size, frame left out, into $x, $y,
# $width and $height: window_geometry WINDOW_ID
window_geometry() {
  local geometry
  geometry=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$geometry")
  width=$(awk '/Width:/ {print $NF}' <<<"$geometry")
  height=$(awk '/Height:/ {print $NF}' <<<"$geometry")
}

# Starts openbox on the display and waits until it manages windows; its
# process id goes to $openbox_pid, its configuration to DIR. Openbox offers
# maximise even to windows whose hints leave it out (other window managers
# and Windows honour them): its title layout here is icon, caption, minimise
# and close, so the frame is the one the program asks for.
start_openbox() {
  cat >"$1/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><titleLayout>NLIC</titleLayout></theme>
</openbox_config>
XML
  openbox --config-file "$1/rc.xml" >/dev/null 2>&1 &
  openbox_pid=$!
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  poll wm_running
}

# Prints one field (engine, first, second, third, encoded or address) of a
# case in the tests' shared table of engine searches: engine_case NAME FIELD
engine_case() {
  awk -F '\t' -v name="$1" -v field="$2" '
    BEGIN {
      split("name engine first second third encoded address", names, " ")
      for (i in names) column[names[i]] = i
    }
    $1 == name && field in column { print $column[field]; found = 1; exit }
    END { exit !found }' "$(dirname "${BASH_SOURCE[0]}")/engine_addresses.tsv"
}

# Starts kiven3 under openbox (its configuration in DIR) with the fake
# launcher first on PATH and the NAME=VALUE settings given, and waits until
# its main window is framed and mapped; the process id goes to $app, the
# window's id to $main. start_main_window DIR PROGRAM [NAME=VALUE...]
start_main_window() {
  local dir=$1 program=$2 support
  shift 2
  support=$(dirname "${BASH_SOURCE[0]}")
  start_openbox "$dir" || { echo "openbox did not start" >&2; return 1; }
  env "$@" PATH="$support:$PATH" KIVEN3_LAUNCH_LOG=/dev/null "$program" &
  app=$!
  poll window_titled '^サーチエンジン起動 KIVEN 3$' || { echo "no main window" >&2; return 1; }
  main=$window
  framed() { xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
  poll framed || { echo "openbox did not frame the main window" >&2; return 1; }
  poll window_viewable || { echo "the main window did not map" >&2; return 1; }
}

# Stops this user's processes whose environment holds the marker (NAME=VALUE,
# exported before they started): whatever a session started, however it was
# detached. Waits up to 10 s for them to go, then kills what is left.
stop_marked_processes() {
  local marker=$1 pid pids=()
  for pid in $(pgrep -u "$(id -u)"); do
    [ "$pid" -ne $$ ] || continue
    tr "\0" "\n" 2>/dev/null <"/proc/$pid/environ" | grep -qxF "$marker" && pids+=("$pid")
  done
  [ ${#pids[@]} -gt 0 ] || return 0
  kill "${pids[@]}" 2>/dev/null
  gone() {
    local pid
    for pid in "${pids[@]}"; do
      # A zombie has gone; only its parent can reap it.
      [ ! -e "/proc/$pid" ] || [ "$(cut -d ' ' -f 3 "/proc/$pid/stat" 2>/dev/null)" = Z ] || return 1
    done
  }
  poll_seconds=10 poll gone || kill -9 "${pids[@]}" 2>/dev/null
}

# Runs a command in a clean environment whose home and runtime folder are
# TOP/home and TOP/run, as the session's user: a root caller gives TOP to
# user 65534 and drops to it first, since the desktops and mozc refuse or
# misbehave as root. run_in_session TOP [NAME=VALUE...] COMMAND [ARG...]
run_in_session() {
  local top=$1 drop=()
  shift
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$top"
    drop=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  chmod 700 "$top/run"
  chmod 755 "$top"
  "${drop[@]}" env -i PATH="$PATH" HOME="$top/home" XDG_RUNTIME_DIR="$top/run" LANG=C.UTF-8 "$@"
}

# A headless session's first step: a private session bus and the
# accessibility bus beside it, in $XDG_RUNTIME_DIR. Their process ids start
# the array pids, to which the caller adds its own; all are stopped when the
# script exits. start_session_bus CALLER_NAME
start_session_bus() {
  pids=()
  trap stop_session_processes EXIT
  dbus-daemon --session --fork --print-address=3 --print-pid=4 \
    3>"$XDG_RUNTIME_DIR/bus.address" 4>"$XDG_RUNTIME_DIR/bus.pid" ||
    { echo "$1: dbus-daemon did not start" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$XDG_RUNTIME_DIR/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
  pids+=("$(head -n 1 "$XDG_RUNTIME_DIR/bus.pid")")
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  pids+=($!)
}

stop_session_processes() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
