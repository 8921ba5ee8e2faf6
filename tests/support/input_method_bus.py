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


def fcitx5_contexts():
    """fcitx5's input contexts as (program, frontend, focused). fcitx5 lists
    them one a line:
        IC [uuid] program:NAME frontend:NAME cap:... focus:1
    """
    reply = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.fcitx.Fcitx5", "/controller",
         "org.fcitx.Fcitx.Controller1.DebugInfo"], capture_output=True, text=True, timeout=10)
    contexts = []
    for line in reply.stdout.splitlines():
        if line.strip().startswith("IC ["):
            fields = dict(field.split(":", 1) for field in line.split() if ":" in field)
            contexts.append((fields.get("program", ""), fields.get("frontend", ""),
                             fields.get("focus") == "1"))
    return contexts


def fcitx5_focused_context():
    """The input context fcitx5 holds focused, as (program, frontend), or None."""
    for program, frontend, focused in fcitx5_contexts():
        if focused:
            return program, frontend
    return None
