"""The desktop side of the GNOME tests: the shell's answers (through the
test extension), real input through mutter's remote desktop interface, and
the shell's screenshots. Run with Debian's /usr/bin/python3 on the session
bus that with-gnome-shell.sh sets up.
"""

import json
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
TEST_SHELL = "org.kiven3.Tests.Shell"

# evdev key codes of the keys the tests type, the Japanese keyboard's.
KEY_CODES = dict(
    [(char, 16 + i) for i, char in enumerate("qwertyuiop")]
    + [(char, 30 + i) for i, char in enumerate("asdfghjkl")]
    + [(char, 44 + i) for i, char in enumerate("zxcvbnm")]
    + [("Escape", 1), ("Return", 28), ("Shift", 42), ("Zenkaku_Hankaku", 41)])
BUTTON_LEFT = 0x110  # evdev BTN_LEFT

session_bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(name, path, interface, method, signature=None, values=None, reply=None):
    parameters = GLib.Variant(signature, values) if signature else None
    result = session_bus.call_sync(name, path, interface, method, parameters,
                           GLib.VariantType(reply) if reply else None,
                           Gio.DBusCallFlags.NO_AUTO_START, 20000, None)
    return result.unpack() if result is not None else None


class Shell:
    """What the shell says about its windows, its overview and its pointer."""

    def call(self, method, signature=None, values=None):
        return call(TEST_SHELL, "/org/kiven3/Tests/Shell", TEST_SHELL, method, signature, values)

    def windows(self):
        """The windows the shell manages: dicts of title, x, y, width,
        height (the frame), focused and client ("wayland" or "x11")."""
        return json.loads(self.call("Windows")[0])

    def window(self, title):
        return next((window for window in self.windows() if window["title"] == title), None)

    def focused_title(self):
        return next((window["title"] for window in self.windows() if window["focused"]), None)

    def pointer(self):
        return tuple(self.call("Pointer"))

    def overview_visible(self):
        return self.call("OverviewVisible")[0]

    def environment(self):
        """WAYLAND_DISPLAY, DISPLAY and XAUTHORITY as the shell gives them to
        the programs it starts."""
        return self.call("Environment")[0]

    def move_window(self, title, x, y):
        return self.call("MoveWindow", "(sii)", (title, x, y))[0]


class RemoteInput:
    """A keyboard and a pointer of the seat, as a remote desktop client has
    them: real input that the compositor routes like a user's. Without a
    screen cast stream the pointer moves only relatively; the shell tells
    where it is."""

    def __init__(self, shell):
        self.shell = shell
        self.session = call(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop", REMOTE_DESKTOP,
                            "CreateSession", reply="(o)")[0]
        self.send("Start")
        # Programs bind the new keyboard only when it appears: its first key
        # is lost.
        self.tap("Shift")

    def send(self, method, signature=None, values=None):
        call(REMOTE_DESKTOP, self.session, REMOTE_DESKTOP + ".Session", method, signature, values)

    def key(self, name, pressed):
        self.send("NotifyKeyboardKeycode", "(ub)", (KEY_CODES[name], pressed))

    def tap(self, *names):
        for name in names:
            self.key(name, True)
            self.key(name, False)

    def type(self, romaji):
        """Types lower-case letters, one key each."""
        self.tap(*romaji)

    def move_to(self, x, y):
        """Moves the pointer onto the point; relative motion is not
        accelerated, so one step lands unless something held it back."""
        for _ in range(5):
            here = self.shell.pointer()
            if here == (x, y):
                return True
            self.send("NotifyPointerMotionRelative", "(dd)", (float(x - here[0]),
                                                              float(y - here[1])))
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline and self.shell.pointer() == here:
                time.sleep(0.02)
        return self.shell.pointer() == (x, y)

    def button(self, pressed):
        self.send("NotifyPointerButton", "(ib)", (BUTTON_LEFT, pressed))

    def click(self, x, y):
        moved = self.move_to(x, y)
        self.button(True)
        self.button(False)
        return moved

    def close(self):
        try:
            self.send("Stop")
        except GLib.Error:
            pass


def bus_daemon(method, signature, values):
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                signature, values)


def screenshot(path):
    """The whole screen with the pointer, through the shell's own
    screenshot service. The shell serves it only to a few programs, known
    by their bus names: this one takes the screenshot tool's for a moment."""
    name = "org.gnome.Screenshot"
    if bus_daemon("RequestName", "(su)", (name, 0))[0] != 1:  # not the primary owner
        return False
    try:
        return call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                    "org.gnome.Shell.Screenshot", "Screenshot", "(bbs)", (True, False, path))[0]
    finally:
        bus_daemon("ReleaseName", "(s)", (name,))
