#!/usr/bin/python3
"""Uses kiven3 in a headless sway session, natively or through XWayland.

Usage (inside with-sway.sh):
    drive_under_sway.py KIVEN3 SUPPORT_DIR native|xwayland

Searches and launches, the Edit menu with the Wayland clipboard, Help, a
real pointer drag of a keyword from the picker into a term box, and Exit.
Controls are found and driven over AT-SPI; the pointer is a virtual
pointer of the seat (virtual_pointer.py), except for the drag under
XWayland, which runs on the X server's own pointer (XTestPointer). With
$KIVEN3_SHOTS set, screenshots (the seat's pointer included) go to that
folder.
"""

import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.parse

import pyatspi

program, support, mode = sys.argv[1:4]
sys.path.insert(0, support)
from kiven3_atspi import (ADDRESS_LINE, ENGINE_BUTTONS, EXECUTE_BUTTON, MAIN_TITLE,  # noqa: E402
                          PICKER_BUTTON, PICKER_TITLE, TERM_BOXES, check, collect, engine_case,
                          failures, find_application, finish, launches, poll, running_kiven3,
                          text_of, window)

LAYOUT = ("1024", "768")  # the headless output, as with-sway.sh sets it
SEARCH = engine_case("YahooTokyoHotel")  # (engine, terms, address)


def swaymsg(*args):
    result = subprocess.run(["swaymsg", *args], capture_output=True, text=True, timeout=10)
    return result.stdout


def shoot(name):
    folder = os.environ.get("KIVEN3_SHOTS")
    if folder:
        subprocess.run(["grim", "-c", os.path.join(folder, f"{mode}-{name}.png")], timeout=10)


def grab():
    """A screenshot without the pointer, as a file name."""
    fd, path = tempfile.mkstemp(suffix=".png")
    os.close(fd)
    subprocess.run(["grim", path], timeout=10)
    return path


def changed_pixels(first, second, x, y, half=24):
    """How many pixels of the square around x, y differ between two shots."""
    crop = f"{2 * half}x{2 * half}+{x - half}+{y - half}"
    result = subprocess.run(["compare", "-metric", "AE", "-extract", crop, first, second,
                             "null:"], capture_output=True, text=True, timeout=20)
    try:
        return int(float(result.stderr.split()[0]))
    except (IndexError, ValueError):
        return -1


def sway_windows():
    """The windows sway manages, by title, with their rectangles."""
    found = {}

    def walk(node):
        if node.get("type") in ("con", "floating_con") and node.get("name"):
            found.setdefault(node["name"], []).append(node)
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(json.loads(swaymsg("-t", "get_tree")))
    return found


def screen_point(accessible, window_title):
    """The centre of the accessible in sway's layout coordinates. Qt reports
    extents relative to the window on Wayland, on the X screen under
    XWayland (whose screen sway lays out at the same place)."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    if mode == "native":
        rect = sway_windows()[window_title][0]["rect"]
        x, y = x + rect["x"], y + rect["y"]
    return x, y


class Pointer:
    """The seat's virtual pointer (virtual_pointer.py): real pointer events,
    so the compositor moves a drag's icon with it as with a mouse."""

    def __init__(self):
        self.client = subprocess.Popen(
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                          "virtual_pointer.py"), *LAYOUT],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.ready = self.client.stdout.readline().strip() == "ready"

    def send(self, *words):
        self.client.stdin.write(" ".join(str(word) for word in words) + "\n")
        self.client.stdin.flush()
        self.client.stdout.readline()

    def close(self):
        self.client.stdin.close()
        self.client.wait(timeout=5)


class XTestPointer:
    """The X server's own pointer, moved and pressed through XTest (xdotool).
    Under XWayland the keyword drag runs on it: here (sway 1.7, Xwayland
    22.1) the seat's pointer drives no drag between two windows of a Qt
    program, drag code or not. A virtual pointer's press on the picker never
    arrives (the window gets a LeaveNotify instead), and while a button is
    held `swaymsg seat - cursor set` moves no X pointer. A plain two-window
    Qt program shows both, and the same program's drag works with XTest."""

    def send(self, *words):
        command = {"move": ["mousemove"], "press": ["mousedown", "1"],
                   "release": ["mouseup", "1"]}[words[0]]
        subprocess.run(["xdotool", *command, *(str(word) for word in words[1:])], timeout=10)


pointer = None


def click(accessible, window_title):
    x, y = screen_point(accessible, window_title)
    pointer.send("move", x, y)
    pointer.send("press")
    pointer.send("release")


def drag(from_x, from_y, to_x, to_y, while_dragging=lambda last: None):
    """A pointer drag in small steps, resting over the target before the
    release so the target has answered the last move."""
    by = XTestPointer() if mode == "xwayland" else pointer
    by.send("move", from_x, from_y)
    time.sleep(0.2)
    by.send("press")
    steps = 12
    for step in range(1, steps + 1):
        by.send("move", from_x + (to_x - from_x) * step // steps,
                from_y + (to_y - from_y) * step // steps)
        time.sleep(0.08)
        while_dragging(step == steps)
    for nudge in (1, 0):
        by.send("move", to_x + nudge, to_y)
        time.sleep(0.2)
    by.send("release")


def press_menu_item(application, caption):
    items = collect(application, pyatspi.ROLE_MENU_ITEM)
    if not check(caption in items, f"menu item {caption!r} not found"):
        return
    items[caption][0].queryAction().doAction(0)


def searches(application, texts, buttons, log):
    engine, terms, address = SEARCH
    for name, term in zip(TERM_BOXES, terms):
        texts[name][0].queryEditableText().setTextContents(term)
    buttons[ENGINE_BUTTONS[engine]][0].queryAction().doAction(0)
    lines = poll(lambda: launches(log))
    check(lines == [address], f"{ENGINE_BUTTONS[engine]} launched {lines!r}")
    check(text_of(texts[ADDRESS_LINE][0]) == address, "the address line lost the search address")
    texts[ADDRESS_LINE][0].queryEditableText().setTextContents("http://a.example/")
    buttons[EXECUTE_BUTTON][0].queryAction().doAction(0)
    lines = poll(lambda: (lambda l: l if len(l) >= 2 else None)(launches(log)))
    check(lines is not None and lines[-1] == "http://a.example/", f"Execute launched {lines!r}")


def edit_menu(application, texts):
    # Paste: the Wayland clipboard's text into the focused term box.
    pasted = "貼り付けテキスト"
    holder = subprocess.Popen(["wl-copy", "--foreground", pasted],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.3)
        box = texts[TERM_BOXES[1]][0]
        box.queryEditableText().setTextContents("")
        box.queryComponent().grabFocus()
        poll(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), 5)
        press_menu_item(application, "貼り付け")
        got = poll(lambda: text_of(box) or None, 5)
        check(got == pasted, f"paste gave {got!r}, the clipboard held {pasted!r}")
    finally:
        holder.terminate()
        holder.wait(timeout=5)

    # Copy: the selected text of the focused box onto the Wayland clipboard.
    box = texts[TERM_BOXES[2]][0]
    box.queryEditableText().setTextContents("コピー元")
    # A real click and key press: a Wayland client may set the clipboard only
    # in answer to input the user gave it.
    def focused():
        return box.getState().contains(pyatspi.STATE_FOCUSED)

    # A new virtual keyboard's first keys can be lost while XWayland takes
    # its key map, and on a busy machine the click can land before the
    # window takes it: click again until the box has the focus, and press
    # again until the text is selected.
    for _ in range(5):
        if not focused():
            click(box, MAIN_TITLE)
            poll(focused, 3)
        subprocess.run(["wtype", "-M", "ctrl", "a", "-m", "ctrl"], timeout=10)
        if poll(lambda: box.queryText().getNSelections() > 0, 1):
            break
    press_menu_item(application, "コピー")

    last = []

    def clipboard():
        result = subprocess.run(["wl-paste", "--no-newline"], capture_output=True, text=True,
                                timeout=5)
        last[:] = [result.stdout]
        return result.stdout == "コピー元"

    selected = box.queryText().getSelection(0) if box.queryText().getNSelections() else None
    check(poll(clipboard, 10), f"copy put {last!r} on the Wayland clipboard, not the "
                               f"selection (selected: {selected})")


def help_page(application, texts, log):
    before = len(launches(log))
    press_menu_item(application, "ヘルプ")
    lines = poll(lambda: (lambda l: l if len(l) > before else None)(launches(log)))
    address = lines[-1] if lines else ""
    check(address.startswith("file:///") and address.endswith("/kiven3/help.htm"),
          f"Help launched {address!r}")
    path = urllib.parse.unquote(urllib.parse.urlparse(address).path)
    check(os.path.isfile(path), f"Help's page {path!r} does not exist")
    check(text_of(texts[ADDRESS_LINE][0]) == address, "the address line does not show Help's page")


def keyword_drag(application, buttons, texts):
    buttons[PICKER_BUTTON][0].queryAction().doAction(0)
    picker = poll(lambda: window(application, PICKER_TITLE))
    if not check(picker is not None, "the picker did not open"):
        return
    poll(lambda: PICKER_TITLE in sway_windows())
    labels = poll(lambda: (lambda l: l if "ショッピング" in l and "モール" in l else None)(
        collect(picker, pyatspi.ROLE_LABEL)))
    if not check(labels is not None, "the picker's keywords are not there"):
        return
    # Keep the two windows apart, so the drag crosses from one to the other.
    swaymsg(f'[title="^{PICKER_TITLE}$"]', "move", "position", "520", "20")
    if mode == "native":
        swaymsg(f'[title="^{MAIN_TITLE}$"]', "move", "position", "20", "20")
    time.sleep(0.5)
    shoot("before-drag")

    target = texts[TERM_BOXES[0]][0]
    target.queryEditableText().setTextContents("")
    before = grab()
    sx, sy = screen_point(labels["モール"][0], PICKER_TITLE)
    tx, ty = screen_point(target, MAIN_TITLE)
    windows_during = set()

    def while_dragging(last):
        windows_during.update(sway_windows())
        if last:
            shoot("dragging")

    drag(sx, sy, tx, ty, while_dragging)
    got = poll(lambda: text_of(target) or None, 5)
    check(got == "モール", f"the drop left {got!r} in the first term box")
    check(windows_during <= {MAIN_TITLE, PICKER_TITLE},
          f"windows appeared during the drag: {sorted(windows_during)}")
    time.sleep(0.3)
    shoot("after-drop")
    # Nothing of the drag is left on the screen: around the drop point and
    # where the drag started, the screen (without the pointer) is as before.
    after = grab()
    for name, (x, y) in (("drop point", (tx + 40, ty)), ("start point", (sx, sy))):
        changed = changed_pixels(before, after, x, y)
        check(changed == 0, f"{changed} pixels around the {name} changed after the drop")
    # A drop on the address line changes nothing.
    address = texts[ADDRESS_LINE][0]
    before = text_of(address)
    ax, ay = screen_point(address, MAIN_TITLE)
    drag(sx, sy, ax, ay)
    time.sleep(0.3)
    check(text_of(address) == before, "a drop on the address line changed it")


def program_gone():
    try:
        return find_application() is None
    except Exception:  # the bus reports the application gone while it leaves
        return True


def run(log):
    application = poll(find_application)
    if not check(application is not None, "kiven3 does not show up on the accessibility bus"):
        return
    main = poll(lambda: window(application, MAIN_TITLE))
    if not check(main is not None, "the main window did not open"):
        return
    windows = poll(lambda: sway_windows().get(MAIN_TITLE))
    shell = windows[0].get("shell") if windows else None
    check(shell == ("xdg_shell" if mode == "native" else "xwayland"),
          f"the main window runs as {shell!r}")
    buttons = poll(lambda: (lambda b: b if "Google" in b else None)(
        collect(main, pyatspi.ROLE_PUSH_BUTTON)))
    texts = collect(main, pyatspi.ROLE_TEXT)

    searches(application, texts, buttons, log)
    edit_menu(application, texts)
    help_page(application, texts, log)
    keyword_drag(application, buttons, texts)

    buttons["終了"][0].queryAction().doAction(0)
    check(poll(lambda: not sway_windows(), 10), "Exit did not close every window")
    check(poll(program_gone, 10), "the program still runs after Exit")


if __name__ == "__main__":
    os.environ["QT_QPA_PLATFORM"] = "wayland" if mode == "native" else "xcb"
    pointer = Pointer()
    if not check(pointer.ready, "no virtual pointer"):
        sys.exit(finish())
    try:
        with running_kiven3(program, support) as launch_log:
            run(launch_log)
    finally:
        pointer.close()
    sys.exit(finish())
