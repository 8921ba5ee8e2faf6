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
SCREEN_WIDTH = 1024  # the virtual monitor with-gnome-shell.sh gives the shell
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
    placing it. The pointer comes from beside the window, as a user's
    does: the shell puts a new window under a pointer that has not moved
    (the screen's middle) and sends it nothing until the pointer moves."""
    poll(lambda: shell.focused_title() == TITLE, 5)
    for _ in range(3):
        frame = shell.window(TITLE)
        point = (frame["x"] + frame["width"] // 2, frame["y"] + frame["height"] // 2)
        beside = (frame["x"] + frame["width"] + 50, point[1])
        if beside[0] >= SCREEN_WIDTH:
            beside = (max(frame["x"] - 50, 50), point[1])
        pointer.move_to(*beside)
        if not pointer.click(*point):
            print(f"control: the pointer did not reach {point}, it is at {shell.pointer()}",
                  flush=True)
        if poll(lambda: os.path.getsize(window_clicks) > 0, 2):
            return True
    print(f"control: no click at {point} reached the control window ({frame['client']}, "
          f"frame {frame['x']},{frame['y']} {frame['width']}x{frame['height']}); the shell has "
          f"the pointer at {shell.pointer()}{x_pointer() if frame['client'] == 'x11' else ''}",
          flush=True)
    return False


def x_pointer():
    """Where Xwayland has the pointer, for a failure's message."""
    found = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True,
                           timeout=10).stdout.strip()
    return f", Xwayland at {found or 'no answer'}"


def x_screen_managed():
    """Whether the shell has taken Xwayland's screen over as its window
    manager."""
    try:
        found = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                               capture_output=True, text=True, timeout=10).stdout
    except subprocess.TimeoutExpired:
        return False
    return "window id" in found


def main():
    # The displays as the shell gives them to the programs it starts.
    os.environ.update(shell.environment())
    # Under GNOME Shell 48 the seat's pointer and keyboard made as the shell
    # starts, before it manages Xwayland's screen, left X windows without
    # the pointer for that whole start about two starts in five; made
    # after, about one in seven, which the click below tells.
    if not poll(x_screen_managed, 20):
        print("control: the shell does not manage Xwayland's screen", flush=True)
        return 2
    pointer = RemoteInput(shell)
    try:
        if poll(shell.overview_visible, 10):
            pointer.tap("Escape")
        if not poll(lambda: not shell.overview_visible(), 10):
            print("control: the overview stays open", flush=True)
            return 2
        fd, window_clicks = tempfile.mkstemp(prefix="control-clicks-")
        os.close(fd)
        environment = dict(os.environ, GDK_BACKEND="wayland" if NATIVE else "x11")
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
