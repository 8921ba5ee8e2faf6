#!/usr/bin/python3
"""Uses kiven3 in a headless GNOME Shell session, natively or through
Xwayland, with real input injected by the compositor.

Usage (inside with-gnome-shell.sh):
    drive_under_gnome.py KIVEN3 SUPPORT_DIR native|xwayland|native-no-im-module

Searches with the three engine buttons and Execute, the guide and the
picker becoming the active window, a keyword dragged from the picker into a
term box, and the typing rule: a term box composes hiragana from the first
key typed after the click, the address line takes Latin, and another
program finds mozc as its user left it. Buttons are pressed and boxes
clicked with the seat's pointer, keys typed on the seat's keyboard
(gnome_desktop.RemoteInput); the shell says which window is active and
where it is; the boxes are read over AT-SPI, the launches from the fake
launcher's log. With $KIVEN3_SHOTS set, screenshots of the main window and
the picker go to that folder. native-no-im-module runs the typing rule
only, with QT_IM_MODULE unset.
"""

import os
import subprocess
import sys
import tempfile
import time

import gi
import pyatspi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, IBus  # noqa: E402

program, support, mode = sys.argv[1:4]
sys.path.insert(0, support)
from kiven3_atspi import (ADDRESS_LINE, ENGINE_BUTTONS, TERM_BOXES, check,  # noqa: E402
                          collect, engine_case, finish, launches, poll, running_kiven3, text_of,
                          window)
from gnome_desktop import RemoteInput, Shell, screenshot  # noqa: E402

MAIN_TITLE = "サーチエンジン起動 KIVEN 3"
PICKER_BUTTON = "検索語句をー覧から選んでドラッグ"
PICKER_TITLE = "検索語句一覧"
GUIDE_BUTTON, GUIDE_TITLE = "エンジンの特徴", "エンジンの特徴"
OTHER_TITLE = "another program"
NATIVE = mode.startswith("native")
# Which checks run: the main paths, the typing rule, or (unset) both.
CHECKS = os.environ.get("KIVEN3_CHECKS", "").split() or ["paths", "typing"]
# A Japanese search with each engine (the tests' shared table).
SEARCHES = ["GoogleKensaku", "YahooKensakuInEucJp", "BaiduKensaku"]
KEYWORD = "モール"

shell = Shell()
keyboard_and_pointer = None


def kiven3_with(title):
    """The program on the accessibility bus that shows the window: under
    GNOME Shell Qt 6.4 registers it twice, first without windows."""
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is not None and application.name == "kiven3" and window(application,
                                                                               title):
            return application
    return None


class Screen:
    """Screen points of the program's widgets. Under Xwayland AT-SPI gives
    them on the X screen, which is the shell's; a native window's are
    relative to its contents, which sit inside the frame that Qt decorates
    itself: below its title bar, inside an even border."""

    def __init__(self, application):
        self.application = application

    def point(self, accessible, title):
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        if NATIVE:
            frame = shell.window(title)
            contents = window(self.application, title).queryComponent().getExtents(
                pyatspi.DESKTOP_COORDS)
            border = (frame["width"] - contents.width) // 2
            x += frame["x"] + border
            y += frame["y"] + frame["height"] - contents.height - border
        return x, y

    def click(self, accessible, title):
        x, y = self.point(accessible, title)
        return check(keyboard_and_pointer.click(x, y), f"the pointer did not reach {x},{y}")


def place_window(title, x, y):
    """Moves the window's frame to x, y, as a user would by its title bar.
    The shell places a window once more as it first maps it: move it until
    it stays."""
    def there():
        window = shell.window(title)
        return window is not None and (window["x"], window["y"]) == (x, y)

    def placed():
        shell.move_window(title, x, y)
        time.sleep(0.1)
        if not there():
            return False
        time.sleep(0.3)
        return there()

    return check(poll(placed, 10), f"{title} does not stay at {x},{y}: {shell.window(title)}")


def shoot(name):
    folder = os.environ.get("KIVEN3_SHOTS")
    if folder:
        screenshot(os.path.join(folder, f"gnome-{mode}-{name}.png"))


def searches(screen, texts, buttons, log):
    """Each engine button with a Japanese term, then Execute."""
    address_line = texts[ADDRESS_LINE][0]
    for name in SEARCHES:
        engine, terms, address = engine_case(name)
        for box, term in zip(TERM_BOXES, terms):
            texts[box][0].queryEditableText().setTextContents(term)
        before = len(launches(log))
        screen.click(buttons[ENGINE_BUTTONS[engine]][0], MAIN_TITLE)
        lines = poll(lambda: (lambda l: l if len(l) > before else None)(launches(log)), 10)
        check(lines is not None and lines[before:] == [address],
              f"{ENGINE_BUTTONS[engine]} launched {lines and lines[before:]!r}, not {address!r}")
        shown = poll(lambda: text_of(address_line) == address, 5)
        check(shown, f"after {ENGINE_BUTTONS[engine]} the address line shows "
                     f"{text_of(address_line)!r}")
    address_line.queryEditableText().setTextContents("http://a.example/")
    before = len(launches(log))
    screen.click(buttons["実行"][0], MAIN_TITLE)
    lines = poll(lambda: (lambda l: l if len(l) > before else None)(launches(log)), 10)
    check(lines is not None and lines[before:] == ["http://a.example/"],
          f"Execute launched {lines and lines[before:]!r}")


def windows_become_active(screen, buttons):
    """The guide and the picker each take the focus as they open, as the
    shell sees it."""
    for button, title, place in [(GUIDE_BUTTON, GUIDE_TITLE, (560, 420)),
                                 (PICKER_BUTTON, PICKER_TITLE, (560, 40))]:
        screen.click(buttons[button][0], MAIN_TITLE)
        opened = poll(lambda title=title: shell.window(title), 10)
        if not check(opened is not None, f"{title} did not open"):
            return False
        active = poll(lambda title=title: shell.focused_title() == title, 10)
        check(active, f"{title} opened, but the shell says {shell.focused_title()!r} is active")
        # Apart from the main window, as a user would move it.
        place_window(title, *place)
    return True


def keyword_drag(screen, application, texts):
    """A keyword dragged from the picker into the first term box with the
    seat's pointer."""
    picker = poll(lambda: window(application, PICKER_TITLE), 10)
    labels = picker and poll(lambda: (lambda l: l if KEYWORD in l else None)(
        collect(picker, pyatspi.ROLE_LABEL)), 10)
    if not check(labels is not None, f"the picker does not show {KEYWORD}"):
        return
    target = texts[TERM_BOXES[0]][0]
    target.queryEditableText().setTextContents("")
    start = screen.point(labels[KEYWORD][0], PICKER_TITLE)
    end = screen.point(target, MAIN_TITLE)
    check(keyboard_and_pointer.move_to(*start), "the pointer did not reach the keyword")
    keyboard_and_pointer.button(True)
    steps = 12
    for step in range(1, steps + 1):
        keyboard_and_pointer.move_to(start[0] + (end[0] - start[0]) * step // steps,
                                     start[1] + (end[1] - start[1]) * step // steps)
        time.sleep(0.05)
    # Rest over the box, so it has answered the last move before the drop.
    for nudge in (1, 0):
        keyboard_and_pointer.move_to(end[0] + nudge, end[1])
        time.sleep(0.2)
    keyboard_and_pointer.button(False)
    got = poll(lambda: text_of(target) or None, 10)
    check(got == KEYWORD, f"the drop left {got!r} in the first term box")


class OtherProgram:
    """Another program's text field (other_program.py), natively on the
    shell, typed into through the session's input method. It is open
    before kiven3 starts, as the user's other programs are."""

    def __init__(self):
        fd, self.text_file = tempfile.mkstemp(prefix="other-program-")
        os.close(fd)
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                          "other_program.py"), OTHER_TITLE, self.text_file],
            env=dict(os.environ, GDK_BACKEND="wayland"))
        self.context = None

    def text(self):
        with open(self.text_file, encoding="utf-8") as text:
            return text.read()

    def open(self):
        """Waits for the window, puts it out of the way and learns the
        input context the shell serves it with on IBus (the only one then)."""
        if not check(poll(lambda: shell.window(OTHER_TITLE), 20) is not None,
                     "the other program's window did not open"):
            return False
        place_window(OTHER_TITLE, 560, 640)
        self.click()
        self.context = poll(ibus_focused_context, 10)
        return check(self.context is not None, "IBus serves no context for the other program")

    def click(self):
        """Clicks into the field and waits until IBus serves it: GTK reaches
        IBus through the shell a round trip or two after the focus, and keys
        typed before that pass the input method by (not ours to test)."""
        frame = shell.window(OTHER_TITLE)
        point = (frame["x"] + frame["width"] // 2, frame["y"] + frame["height"] // 2)
        # Right after a drop between kiven3's windows, on a loaded machine,
        # a click has been seen to leave the focus where it was: click again.
        for _ in range(3):
            check(keyboard_and_pointer.click(*point), "could not click into the other program")
            if poll(lambda: shell.focused_title() == OTHER_TITLE, 5):
                break
            print(f"note: a click at {shell.pointer()} into the other program left "
                  f"{shell.focused_title()!r} active; the windows: {shell.windows()}",
                  flush=True)
            shoot("click-lost")
        if self.context is not None:
            poll(lambda: ibus_focused_context() == self.context, 5)
        # The hand moves from the pointer to the keys. kiven3 learns that it
        # lost the focus from Qt, which under X first waits 100 ms for the
        # focus to come back to one of its windows; mozc's mode is put back
        # then.
        time.sleep(0.15)

    def types(self, romaji):
        """What the field gains for the romaji and Return, once it has
        held still for a moment."""
        before = self.text()
        keyboard_and_pointer.type(romaji)
        keyboard_and_pointer.tap("Return")
        poll(lambda: self.text() != before, 5)
        last = None
        while last != self.text():
            last = self.text()
            time.sleep(0.3)
        return last[len(before):]

    def state(self):
        """Who has the focus, for a failure's message."""
        return (f"the shell's active window: {shell.focused_title()!r}, IBus's focused "
                f"context: {ibus_focused_context()!r}, the other program's: {self.context!r}")

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        os.unlink(self.text_file)


def typing_rule(screen, texts, other):
    """Romaji typed on the seat's keyboard right after each click: a term
    box composes hiragana from the first key, the address line takes Latin,
    and the other program finds mozc as its user left it there, whichever
    box of ours had the focus last."""
    def box(name, romaji, wanted, case):
        texts[name][0].queryEditableText().setTextContents("")
        poll(lambda: text_of(texts[name][0]) == "", 5)
        screen.click(texts[name][0], MAIN_TITLE)
        # The hand moves from the pointer to the keys. On a loaded machine,
        # keys typed within some tens of milliseconds of the click that
        # makes kiven3 active can reach it before Qt has taken the
        # activation in, and pass IBus by (Latin).
        time.sleep(0.1)
        keyboard_and_pointer.type(romaji)
        keyboard_and_pointer.tap("Return")
        poll(lambda: text_of(texts[name][0]) == wanted, 10)
        got = text_of(texts[name][0])
        check(got == wanted, f"{case}: {name} holds {got!r}, not {wanted!r}")

    # The user's mode in the other program, and the box of ours that had
    # the focus last: mozc's mode must come back whatever ours was.
    for user_mode, typed, last in [("direct input", "ka", TERM_BOXES[1]),
                                   ("hiragana", "か", ADDRESS_LINE)]:
        other.click()
        got = other.types("ka")
        for _ in range(2):  # the user's own on/off key, until it is their mode
            if got == typed:
                break
            keyboard_and_pointer.tap("Zenkaku_Hankaku")
            got = other.types("ka")
        if not check(got == typed, f"the other program types {got!r} in {user_mode}, not "
                                   f"{typed!r} ({other.state()})"):
            continue
        case = f"user's mode {user_mode}"
        box(TERM_BOXES[0], "sakura", "さくら", case + ", the first term box")
        box(ADDRESS_LINE, "abc", "abc", case + ", the address line")
        if last != ADDRESS_LINE:
            box(last, "yama", "やま", case + ", the second term box")
        other.click()
        got = other.types("ka")
        check(got == typed, f"{case}: after kiven3 lost the focus in {last}, the other "
                            f"program types {got!r}, not {typed!r} ({other.state()})")


def session_environment():
    """The displays as the shell gives them to the programs it starts, and
    the program's platform."""
    os.environ.update(shell.environment())
    os.environ["QT_QPA_PLATFORM"] = "wayland" if NATIVE else "xcb"


def ibus_bus():
    """The shell's IBus (found by the displays in the environment). The
    library keeps one connection, which follows a daemon that the shell
    replaces once the main loop has seen the address file change."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    return IBus.Bus()


def ibus_focused_context():
    """The input context that IBus has focused: its path, or None."""
    try:
        return ibus_bus().current_input_context() or None
    except GLib.Error:
        return None


def ibus_engine():
    try:
        engine = ibus_bus().get_global_engine()
    except GLib.Error:
        return None
    return engine.get_name() if engine else None


def x_pointer():
    """Where the X server (the shell's Xwayland) has the pointer."""
    found = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                           text=True, timeout=10).stdout
    values = dict(line.split("=", 1) for line in found.split() if "=" in line)
    return int(values.get("X", -1)), int(values.get("Y", -1))


def xwayland_pointer_follows(point):
    """Whether Xwayland has the seat's pointer over the window: when it
    does not, no click can reach an X program, and the checks that follow
    would only say so one by one."""
    keyboard_and_pointer.move_to(*point)
    return check(poll(lambda: x_pointer() == point, 3),
                 f"the shell has the pointer at {shell.pointer()}, Xwayland at {x_pointer()}")


def run(log, other):
    main = poll(lambda: shell.window(MAIN_TITLE), 20)
    if not check(main is not None, "the shell shows no main window"):
        return
    check(main["client"] == ("wayland" if NATIVE else "x11"),
          f"the main window runs as a {main['client']} client")
    check(poll(lambda: shell.focused_title() == MAIN_TITLE, 10),
          f"the main window opened, but {shell.focused_title()!r} is active")
    place_window(MAIN_TITLE, 10, 40)
    application = poll(lambda: kiven3_with(MAIN_TITLE), 30)
    if not check(application is not None, "the main window is not on the accessibility bus"):
        return
    accessible = window(application, MAIN_TITLE)
    buttons = poll(lambda: (lambda b: b if "Google" in b else None)(
        collect(accessible, pyatspi.ROLE_PUSH_BUTTON)))
    texts = collect(accessible, pyatspi.ROLE_TEXT)
    screen = Screen(application)
    if not NATIVE and not xwayland_pointer_follows(screen.point(accessible, MAIN_TITLE)):
        return
    shoot("main")
    if mode != "native-no-im-module" and "paths" in CHECKS:
        searches(screen, texts, buttons, log)
        if windows_become_active(screen, buttons):
            shoot("picker")
            keyword_drag(screen, application, texts)
    if "typing" in CHECKS:
        typing_rule(screen, texts, other)


def main():
    global keyboard_and_pointer
    keyboard_and_pointer = RemoteInput(shell)
    try:
        # The shell opens on the overview, which the control click
        # (with-gnome-shell.sh) has closed already.
        if shell.overview_visible():
            keyboard_and_pointer.tap("Escape")
        check(poll(lambda: not shell.overview_visible(), 10), "the overview stays open")
        session_environment()
        engine = poll(lambda: (lambda e: e if e == "mozc-jp" else None)(ibus_engine()), 15)
        if engine is None:
            # The shell's call that starts the engine has a time limit and is
            # not repeated; mozc's first start on a loaded machine can take
            # longer. Choose it again, as the user would from the input
            # source menu.
            print(f"note: IBus's engine is {ibus_engine()!r}; choosing mozc-jp again", flush=True)
            try:
                ibus_bus().set_global_engine("mozc-jp")
            except GLib.Error as error:
                print(f"note: could not choose mozc-jp: {error}", flush=True)
            engine = poll(lambda: (lambda e: e if e == "mozc-jp" else None)(ibus_engine()), 15)
        if not check(engine, f"the shell made {ibus_engine()!r} IBus's engine, not mozc-jp"):
            return
        other = OtherProgram()
        try:
            if other.open():
                with running_kiven3(program, support) as log:
                    run(log, other)
        finally:
            other.close()
    finally:
        keyboard_and_pointer.close()


if __name__ == "__main__":
    main()
    sys.exit(finish())
