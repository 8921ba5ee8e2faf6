"""Asks a running kwin_wayland what the user sees: its windows, where they
are, which one is active; moves them and takes screenshots.

Windows are read by a KWin script loaded over D-Bus (org.kde.kwin.Scripting)
that prints its answer as one line of JSON into kwin's log, where this
module waits for it. Screenshots come from org.kde.KWin.ScreenShot2, which
kwin opens to anyone when KWIN_SCREENSHOT_NO_PERMISSION_CHECKS is set.
"""

import json
import os
import subprocess
import tempfile
import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

KWIN = "org.kde.KWin"

# What Plasma 5 and Plasma 6 name differently.
COMMON_SCRIPT = """
function listWindows() {
  return workspace.windowList ? workspace.windowList() : workspace.clientList();
}
function activeWindow() {
  return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}
"""

# Each window as the script reports it: the surface's rectangle (where the
# program's own coordinates start) and the frame's, title bar included.
WINDOWS_SCRIPT = """
var windows = [];
var clients = listWindows();
for (var i = 0; i < clients.length; ++i) {
  var c = clients[i], b = c.bufferGeometry, f = c.frameGeometry;
  windows.push({caption: c.caption, pid: c.pid, resourceClass: String(c.resourceClass),
                x: b.x, y: b.y, width: b.width, height: b.height,
                frame: {x: f.x, y: f.y, width: f.width, height: f.height}});
}
var active = activeWindow();
report({active: active ? active.caption : null, windows: windows});
"""

MOVE_SCRIPT = """
var clients = listWindows(), moved = 0;
for (var i = 0; i < clients.length; ++i) {
  var c = clients[i], f = c.frameGeometry;
  if (c.caption !== CAPTION) continue;
  c.frameGeometry = {x: X, y: Y, width: f.width, height: f.height};
  ++moved;
}
report(moved);
"""


class KWin:
    def __init__(self, log):
        self.log = log
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.folder = tempfile.mkdtemp(prefix="kwin-scripts-", dir=os.environ["XDG_RUNTIME_DIR"])
        self.count = 0

    def call(self, path, interface, method, parameters=None, reply=None):
        return self.bus.call_sync(KWIN, path, interface, method, parameters,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NO_AUTO_START, 10000, None).unpack()

    def script(self, body, **values):
        """Runs body as a KWin script with the values as constants, and
        gives what it passed to report() (None if it never did)."""
        self.count += 1
        name = f"kiven3-probe-{os.getpid()}-{self.count}"
        constants = "".join(f"var {key} = {json.dumps(value)};\n" for key, value in values.items())
        path = os.path.join(self.folder, name + ".js")
        with open(path, "w", encoding="utf-8") as script:
            script.write(f"function report(value) {{ print({json.dumps(name + ' ')} + "
                         f"JSON.stringify(value)); }}\n{COMMON_SCRIPT}{constants}{body}")
        with open(self.log, "rb") as log:
            log.seek(0, os.SEEK_END)
            start = log.tell()
        (number,) = self.call("/Scripting", "org.kde.kwin.Scripting", "loadScript",
                              GLib.Variant("(ss)", (path, name)), "(i)")
        try:
            try:
                self.call(f"/Scripting/Script{number}", "org.kde.kwin.Script", "run")
            except GLib.Error:
                # Plasma 5 puts the script at the root.
                self.call(f"/{number}", "org.kde.kwin.Script", "run")
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                with open(self.log, "rb") as log:
                    log.seek(start)
                    for line in log.read().decode("utf-8", "replace").splitlines():
                        _, found, answer = line.partition(name + " ")
                        if found:
                            return json.loads(answer)
                time.sleep(0.05)
            return None
        finally:
            self.call("/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                      GLib.Variant("(s)", (name,)), "(b)")
            os.unlink(path)

    def state(self):
        return self.script(WINDOWS_SCRIPT) or {"active": None, "windows": []}

    def windows(self):
        """kwin's windows by caption (a caption's windows in stacking order)."""
        found = {}
        for window in self.state()["windows"]:
            found.setdefault(window["caption"], []).append(window)
        return found

    def active(self):
        """The caption of the window kwin holds active, or None."""
        return self.state()["active"]

    def move(self, caption, x, y):
        """Moves the captioned windows' frames to x, y; gives how many moved."""
        return self.script(MOVE_SCRIPT, CAPTION=caption, X=x, Y=y)

    def screenshot(self, path):
        """Saves the whole workspace as PNG (the pointer left out)."""
        read, write = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(write)
        os.close(write)
        data = []
        # Read while kwin writes: the picture is larger than a pipe holds.
        reader = threading.Thread(target=lambda: data.append(os.fdopen(read, "rb").read()))
        reader.start()
        try:
            result, _ = self.bus.call_with_unix_fd_list_sync(
                KWIN, "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                "CaptureWorkspace", GLib.Variant("(a{sv}h)", ({}, index)),
                GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NO_AUTO_START, 20000, fds, None)
        finally:
            # Our copy of the write end, so the reader sees the end of kwin's.
            for fd in fds.steal_fds():
                os.close(fd)
            reader.join(timeout=20)
        (info,) = result.unpack()
        # QImage's 32-bit formats are BGRA in memory on a little-endian machine.
        width, height, stride = info["width"], info["height"], info["stride"]
        rows = b"".join(data[0][row * stride:row * stride + width * 4] for row in range(height))
        subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "bgra:-", path],
                       input=rows, check=True, timeout=60)
