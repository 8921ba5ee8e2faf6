"""Real pointer and keyboard input for a headless kwin_wayland.

kwin's fake input protocol (org_kde_kwin_fake_input, which kwin grants
without asking when KWIN_WAYLAND_NO_PERMISSION_CHECKS is set) adds an input
device to the seat: its events go through kwin as a mouse's and a
keyboard's would, to whichever window kwin gives them, input method
included. Keys are evdev codes; kwin's key map (US) turns them into
symbols. Every call returns once kwin has taken the events.
"""

import struct
import time

from wayland_wire import Connection, fixed, string

BTN_LEFT = 0x110
# evdev codes of the keys the tests type.
KEYS = {
    **{char: code for code, char in enumerate("qwertyuiop", 16)},
    **{char: code for code, char in enumerate("asdfghjkl", 30)},
    **{char: code for code, char in enumerate("zxcvbnm", 44)},
    "Return": 28, "Control_L": 29, "space": 57,
    # What a Japanese keyboard's Katakana key sends; kwin's US map keeps it
    # (xkb's inet symbols).
    "Katakana": 90,
}
# The pause between two keys, as a quick typist leaves.
KEY_GAP = 0.03


class FakeInput:
    def __init__(self):
        self.conn = Connection()
        bound = self.conn.bind({"org_kde_kwin_fake_input": 4})
        self.device = bound["org_kde_kwin_fake_input"]
        # authenticate(application, reason)
        self.conn.send(self.device, 0, string("kiven3 tests") + string("typing and clicking"))
        self.conn.roundtrip()

    def move(self, x, y):
        self.conn.send(self.device, 9, fixed(x) + fixed(y))  # pointer_motion_absolute
        self.conn.roundtrip()

    def button(self, pressed):
        self.conn.send(self.device, 2, struct.pack("<II", BTN_LEFT, int(pressed)))  # button
        self.conn.roundtrip()

    def click(self, x, y):
        """A click, then the pause a quick typist leaves after a key: keys
        that come within a few milliseconds of the click reach even a plain
        Qt program's new focus ahead of its input context (Qt's fcitx5
        plugin drops the first one), and no hand is that fast."""
        self.move(x, y)
        self.button(True)
        self.button(False)
        time.sleep(KEY_GAP)

    def key(self, name, pressed):
        # keyboard_key(key, state)
        self.conn.send(self.device, 10, struct.pack("<II", KEYS[name], int(pressed)))
        self.conn.roundtrip()

    def press(self, *names):
        """Presses the keys together (a chord such as Control_L space), then
        lets them go in reverse order."""
        for name in names:
            self.key(name, True)
        for name in reversed(names):
            self.key(name, False)
        time.sleep(KEY_GAP)

    def type(self, text, *then):
        """Types the text's letters one key each, then the named keys."""
        for name in list(text) + list(then):
            self.press(name)
