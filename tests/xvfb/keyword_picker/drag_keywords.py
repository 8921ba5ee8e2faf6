#!/usr/bin/python3
"""Drags keywords from the picker onto the term boxes with a real mouse.

Usage (inside with-xvfb.sh and with-atspi.sh):
    drag_keywords.py PATH_TO_KIVEN3 FAKE_LAUNCHER_DIR

Runs kiven3 as its own process with the fake launcher first on PATH, opens
the picker with a click on its button and moves the pointer with xdotool:
press on a keyword label, move in steps, release over a box. The boxes are
found and read over AT-SPI; the search that follows is read from the
launcher's log.
"""

import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, sys.argv[2])
from kiven3_atspi import (ADDRESS_LINE, MAIN_TITLE, PICKER_BUTTON, PICKER_TITLE,  # noqa: E402
                          TERM_BOXES, centre, check, collect, find_application, finish,
                          launches, poll, running_kiven3)
GOOGLE = "Google"

# Where the picker is moved to, clear of the main window.
PICKER_AT = (560, 80)

# The picker's layout in twips, from its client area: the panel, then the
# keyword labels inside the panel's 2-pixel sunken border.
PANEL_LEFT, PANEL_TOP, PANEL_BORDER = 120, 360, 2
LABELS = {  # slot: (left, top, width, height)
    1: (240, 120, 1692, 252),
    2: (240, 480, 1812, 252),
    10: (2760, 1560, 1575, 255),
}
LABEL11 = (240, 2520, 5535, 255)

def twips(value):
    return (value * 2 + 15) // 30


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True,
                          text=True).stdout


def window_by_name(name):
    result = subprocess.run(["xdotool", "search", "--name", "^" + name + "$"],
                            capture_output=True, text=True)
    ids = result.stdout.split()
    return ids[0] if result.returncode == 0 and ids else None


def window_origin(window):
    shell = dict(line.split("=", 1) for line in xdotool(
        "getwindowgeometry", "--shell", window).splitlines() if "=" in line)
    return int(shell["X"]), int(shell["Y"])


def encode_query(text):
    """The search's percent-encoding of UTF-8: unreserved bytes kept, a blank
    as "+", every other byte as an upper-case escape."""
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if 0x40 <= byte <= 0x5A or 0x61 <= byte <= 0x7A or 0x30 <= byte <= 0x39 or char in "*-._":
            out.append(char)
        elif char == " ":
            out.append("+")
        else:
            out.append("%%%02X" % byte)
    return "".join(out)


def click(point):
    xdotool("mousemove", point[0], point[1], "click", 1)


def drag(start, end, steps=12):
    """Press at start, move there in steps, release at end."""
    xdotool("mousemove", start[0], start[1])
    time.sleep(0.1)
    xdotool("mousedown", 1)
    time.sleep(0.1)
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        xdotool("mousemove", x, y)
        time.sleep(0.04)
    time.sleep(0.1)
    xdotool("mouseup", 1)
    time.sleep(0.2)


class Program:
    def __init__(self, application):
        self.application = application
        self.texts = collect(application, pyatspi.ROLE_TEXT, {})
        self.buttons = collect(application, pyatspi.ROLE_PUSH_BUTTON, {})

    def text(self, name):
        return self.texts[name][0].queryText().getText(0, -1)

    def boxes(self):
        return [self.text(name) for name in TERM_BOXES + [ADDRESS_LINE]]

    def box_centre(self, name):
        return centre(self.texts[name][0])

    def wait_for(self, name, expected):
        return poll(lambda: self.text(name) == expected, 5.0)


def label_point(origin, place):
    left, top, width, height = place
    return (origin[0] + twips(PANEL_LEFT) + PANEL_BORDER + twips(left) + twips(width) // 2,
            origin[1] + twips(PANEL_TOP) + PANEL_BORDER + twips(top) + twips(height) // 2)


def run(program, log):
    application = poll(find_application)
    if not check(application is not None, "kiven3 does not show up on the accessibility bus"):
        return
    poll(lambda: GOOGLE in collect(application, pyatspi.ROLE_PUSH_BUTTON, {}))
    main = Program(application)
    for name in TERM_BOXES + [ADDRESS_LINE]:
        if not check(len(main.texts.get(name, [])) == 1, f"text box {name!r} not found"):
            return
    if not check(PICKER_BUTTON in main.buttons, "the picker's button is not found"):
        return

    # Open the picker with a real click and move it clear of the main window.
    click(centre(main.buttons[PICKER_BUTTON][0]))
    picker = poll(lambda: window_by_name(PICKER_TITLE))
    if not check(picker is not None, "the picker did not open"):
        return
    xdotool("windowmove", picker, *PICKER_AT)
    poll(lambda: window_origin(picker) == PICKER_AT, 5.0)
    origin = window_origin(picker)
    check(origin == PICKER_AT, f"the picker stays at {origin}")

    text2, text3, text4 = TERM_BOXES

    # A keyword released over Text3 becomes its whole text.
    start = label_point(origin, LABELS[2])
    drag(start, main.box_centre(text3))
    check(main.wait_for(text3, "オリジナルグッズ"),
          f"Text3 holds {main.text(text3)!r} after the drop")

    # Released over the address line or over the picker itself, nothing changes.
    before = main.boxes()
    drag(label_point(origin, LABELS[1]), main.box_centre(ADDRESS_LINE))
    drag(label_point(origin, LABELS[1]), label_point(origin, LABEL11))
    time.sleep(0.5)
    check(main.boxes() == before, f"a drop outside the term boxes changed them: {main.boxes()}")

    # The same label can be dragged again; then a search carries both keywords.
    drag(label_point(origin, LABELS[1]), main.box_centre(text2))
    check(main.wait_for(text2, "ショッピング"), f"Text2 holds {main.text(text2)!r}")
    click(centre(main.buttons[GOOGLE][0]))
    expected = "q=" + encode_query("ショッピング オリジナルグッズ ") + "&"
    lines = poll(lambda: launches(log), 10.0)
    check(lines is not None and expected in lines[-1],
          f"the search launched {lines[-1] if lines else None!r}, expected it to carry {expected!r}")

    # An empty slot empties the box it is dropped on.
    tabs = collect(application, pyatspi.ROLE_PAGE_TAB, {})
    if check("暮らし" in tabs, "the tab 暮らし is not found"):
        click(centre(tabs["暮らし"][0]))
        labels = poll(lambda: (lambda found: found if "教育" in found else None)(
            collect(application, pyatspi.ROLE_LABEL, {})), 5.0)
        check(labels is not None, "the tab 暮らし did not show its keywords")
        drag(label_point(origin, LABELS[10]), main.box_centre(text3))
        check(main.wait_for(text3, ""), f"Text3 holds {main.text(text3)!r} after an empty drop")
        check(main.text(text2) == "ショッピング", "Text2 changed on a drop onto Text3")


if __name__ == "__main__":
    with running_kiven3(sys.argv[1], sys.argv[2]) as launch_log:
        run(sys.argv[1], launch_log)
    sys.exit(finish())
