#!/usr/bin/python3
"""Whether a freshly started shell gives a new window the pointer: closes
the overview the shell opens on, as the user would, opens a control window
(control_window.py) the way kiven3's main window will open, natively or
through Xwayland, clicks it with the seat's pointer and waits for the click
to arrive.

Usage (inside with-gnome-shell.sh): control_click.py native|xwayland|native-no-im-module
Exit status: 0 the click arrived, 1 no click reached the window, 2 the check
could not be made.
"""

import os
import subprocess
import sys
import tempfile
import time

from gnome_desktop import RemoteInput, Shell

TITLE = "control window"
NATIVE = sys.argv[1].startswith("native")

shell = Shell()


def poll(predicate, seconds):
    """The first true value of predicate within the time, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return None


def clicks_arrive(pointer, window_clicks):
    """Clicks the control window's middle a few times, waiting after each;
    the window's frame is read afresh each time, as the shell may still be
    placing it."""
    poll(lambda: shell.focused_title() == TITLE, 5)
    for _ in range(3):
        frame = shell.window(TITLE)
        point = (frame["x"] + frame["width"] // 2, frame["y"] + frame["height"] // 2)
        if not pointer.click(*point):
            print(f"control: the pointer did not reach {point}, it is at {shell.pointer()}",
                  flush=True)
        if poll(lambda: os.path.getsize(window_clicks) > 0, 2):
            return True
    print(f"control: no click at {point} reached the control window ({frame['client']}, "
          f"frame {frame['x']},{frame['y']} {frame['width']}x{frame['height']}); the shell has "
          f"the pointer at {shell.pointer()}", flush=True)
    return False


def main():
    pointer = RemoteInput(shell)
    try:
        if poll(shell.overview_visible, 10):
            pointer.tap("Escape")
        if not poll(lambda: not shell.overview_visible(), 10):
            print("control: the overview stays open", flush=True)
            return 2
        fd, window_clicks = tempfile.mkstemp(prefix="control-clicks-")
        os.close(fd)
        environment = dict(os.environ, **shell.environment(),
                           GDK_BACKEND="wayland" if NATIVE else "x11")
        window = subprocess.Popen(
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                          "control_window.py"), TITLE, window_clicks],
            env=environment)
        try:
            if poll(lambda: shell.window(TITLE), 20) is None:
                print("control: the control window did not open", flush=True)
                return 2
            return 0 if clicks_arrive(pointer, window_clicks) else 1
        finally:
            window.terminate()
            window.wait(timeout=10)
            os.unlink(window_clicks)
            # Gone before kiven3's windows come, so that none opens beside it.
            poll(lambda: shell.window(TITLE) is None, 5)
    finally:
        pointer.close()


if __name__ == "__main__":
    sys.exit(main())
