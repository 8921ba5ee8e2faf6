"""What the tests ask the running input method framework over the session
bus, never starting anything.
"""

import subprocess


def bus_has_owner(name):
    """Asks the session bus without starting anything."""
    reply = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
        capture_output=True, text=True, timeout=10)
    return "boolean true" in reply.stdout


def fcitx5_state():
    """fcitx5's state of the last focused input context: 1 off, 2 on (0 none)."""
    reply = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.fcitx.Fcitx5", "/controller",
         "org.fcitx.Fcitx.Controller1.State"], capture_output=True, text=True, timeout=10)
    return reply.stdout.split()[-1] if reply.returncode == 0 else None
