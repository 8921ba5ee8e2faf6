#!/usr/bin/python3
"""Uses kiven3 on a headless KDE Plasma compositor (kwin_wayland) whose input
method is fcitx5 with mozc, natively or through Xwayland.

Usage (inside with-kwin.sh):
    drive_under_kwin.py KIVEN3 NOTEPAD SUPPORT_DIR native|xwayland fcitx|unset

Every step is done as a user would do it and checked from outside the
program: the pointer and the keys are kwin's own input (fake_input.py),
where windows are and which one is active is kwin's answer (kwin_session.py),
the boxes are read over AT-SPI and what the program opens is the fake
launcher's log. NOTEPAD is another program with a line edit, in which the
user leaves the input method in katakana before using kiven3. With
$KIVEN3_SHOTS set, screenshots go to that folder.
"""

import os
import subprocess
import sys
import time

import pyatspi

program, notepad, support, mode, im = sys.argv[1:6]
sys.path.insert(0, support)
from fake_input import FakeInput  # noqa: E402
from input_method_bus import fcitx5_contexts, fcitx5_focused_context, fcitx5_state  # noqa: E402
from kiven3_atspi import (ADDRESS_LINE, ENGINE_BUTTONS, EXECUTE_BUTTON,  # noqa: E402
                          GUIDE_BUTTON, GUIDE_TITLE, MAIN_TITLE, PICKER_BUTTON, PICKER_TITLE,
                          TERM_BOXES, check, collect, engine_case, find_application, finish,
                          launches, poll, running_kiven3, text_of, window)
from kwin_session import KWin  # noqa: E402

TEXT2, TEXT3, TEXT4 = TERM_BOXES
NOTEPAD_TITLE = "メモ"
KEYWORD = "モール"
# Where the windows' frames are put on the 1280x1024 output, none over
# another: the main window, the picker to its right, the notepad below.
PLACES = {MAIN_TITLE: (10, 10), PICKER_TITLE: (700, 10), NOTEPAD_TITLE: (10, 900)}

kwin = None
keys = None


def label(case):
    return f"{mode}, QT_IM_MODULE{'=fcitx' if im == 'fcitx' else ' unset'}: {case}"


def shoot(name):
    folder = os.environ.get("KIVEN3_SHOTS")
    if folder:
        kwin.screenshot(os.path.join(folder, f"kwin-{mode}-{im}-{name}.png"))


def window_rect(title):
    windows = kwin.windows().get(title)
    return windows[0] if windows else None


def place(title):
    """Moves the window to its place and waits until kwin has it there."""
    x, y = PLACES[title]
    kwin.move(title, x, y)
    return poll(lambda: (lambda rect: rect and rect["frame"]["x"] == x and rect["frame"]["y"] == y)(
        window_rect(title)), 10)


def screen_point(accessible, title):
    """The centre of the accessible in kwin's coordinates, once it lies in
    the window where kwin has it. Qt reports extents relative to the window
    on Wayland, on the X screen under Xwayland (which kwin lays out at the
    same place), where a program learns a little later that kwin moved its
    window."""
    last = []

    def inside():
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = box.x + box.width // 2, box.y + box.height // 2
        rect = window_rect(title)
        if rect is None:
            return None
        if mode == "native":
            x, y = x + rect["x"], y + rect["y"]
        last[:] = [x, y]
        return ((x, y) if rect["x"] <= x < rect["x"] + rect["width"]
                and rect["y"] <= y < rect["y"] + rect["height"] else None)

    point = poll(inside, 10)
    check(point is not None, label(f"{accessible.name!r} at {last} lies outside {title!r}"))
    return point or tuple(last) or (0, 0)


def window_centre(title):
    rect = window_rect(title)
    return rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2


def expect(box, wanted, case, seconds=10, settled=4):
    """Polls until the box holds what is wanted; gives up early once it has
    held something else, unchanged, for the settled time."""
    deadline = time.monotonic() + seconds
    last, since = None, time.monotonic()
    while time.monotonic() < deadline:
        got = text_of(box)
        if got == wanted:
            return True
        if got != last:
            last, since = got, time.monotonic()
        elif time.monotonic() - since > settled:
            break
        time.sleep(0.05)
    got = text_of(box)
    return check(got == wanted, label(f"{case}: the box holds {got!r}, not {wanted!r}"))


def expect_active(title, case):
    active = poll(lambda: (lambda now: now if now == title else None)(kwin.active()), 10)
    return check(active == title, label(f"{case}: kwin's active window is {kwin.active()!r}, "
                                        f"not {title!r}"))


def drag(start, end, target, steps=12):
    """A pointer drag in small steps onto the target window. kwin makes the
    window under a drag active once its own drag handling has reached it,
    and the release waits for that: through Xwayland, a release sent sooner
    lost the drop now and then. It then rests over the target so the target
    has answered the last move."""
    keys.move(*start)
    time.sleep(0.2)
    keys.button(True)
    for step in range(1, steps + 1):
        keys.move(start[0] + (end[0] - start[0]) * step // steps,
                  start[1] + (end[1] - start[1]) * step // steps)
        time.sleep(0.08)
    check(poll(lambda: kwin.active() == target, 10),
          label(f"kwin's drag did not reach {target!r}: {kwin.active()!r} is active"))
    for nudge in (1, 0):
        keys.move(end[0] + nudge, end[1])
        time.sleep(0.2)
    keys.button(False)


class Notepad:
    """The other program, its input method left by the user in katakana."""

    def __init__(self):
        env = dict(os.environ, QT_QPA_PLATFORM="wayland")
        self.process = subprocess.Popen([notepad], env=env)
        self.line = None
        self.clicks = 0

    def open(self):
        app = poll(lambda: find_application("notepad"))
        if not check(app is not None and poll(lambda: window_rect(NOTEPAD_TITLE)),
                     label("the notepad did not open")):
            return False
        self.line = collect(app, pyatspi.ROLE_TEXT)[NOTEPAD_TITLE][0]
        place(NOTEPAD_TITLE)
        # fcitx5 starts off; the user switches it on (its trigger key) and
        # mozc to katakana.
        self.click()
        keys.press("Control_L", "space")
        poll(lambda: fcitx5_state() == "2", 10)
        keys.press("Katakana")
        keys.type("ka", "Return")
        return expect(self.line, "カ", "the user's katakana in the notepad")

    def click(self):
        """Clicks into the notepad, and waits as a user would until fcitx5
        serves it: keys typed at once can reach a plain Qt program ahead of
        its input context's focus, the notepad's own plugin (frontend dbus)
        or kwin's text input (frontend wayland), whose contexts fcitx5 names
        after no program."""
        # Right of the text, so the cursor goes to its end, and never twice
        # at one place, which Qt would take for a double click.
        self.clicks += 1
        x, y = window_centre(NOTEPAD_TITLE)
        keys.click(x + 60 + 30 * (self.clicks % 2), y)

        def served():
            context = fcitx5_focused_context()
            return context is not None and (context[0] == "notepad" or context[1] == "wayland")

        poll(served, 10)

    def type_after(self, case):
        """Types into the notepad after kiven3 had the focus, and checks that
        the input method is as the user left it there."""
        before = text_of(self.line)
        self.click()
        keys.type("ka", "Return")
        expect(self.line, before + "カ", f"the notepad after {case}")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class MainWindow:
    def __init__(self, app):
        main = poll(lambda: window(app, MAIN_TITLE))
        self.app = app
        self.texts = {name: found[0] for name, found in collect(main, pyatspi.ROLE_TEXT).items()}
        self.buttons = {name: found[0] for name, found in
                        collect(main, pyatspi.ROLE_PUSH_BUTTON).items()}

    def point(self, name):
        control = self.texts.get(name) or self.buttons[name]
        return screen_point(control, MAIN_TITLE)

    def click(self, name):
        keys.click(*self.point(name))

    def set_text(self, name, text):
        self.texts[name].queryEditableText().setTextContents(text)
        poll(lambda: text_of(self.texts[name]) == text, 5)


def typing_rule(main, pad):
    """Romaji typed at once after a click: hiragana in a term box from the
    first key, Latin in the address line, and the notepad's katakana kept."""
    # The window opens with the focus in the first term box: typing goes
    # there, in hiragana, with no click.
    expect_active(MAIN_TITLE, "the main window opened")
    # Without QT_IM_MODULE the program takes Qt's fcitx5 plugin itself, as
    # it does with QT_IM_MODULE=fcitx: kwin's text input would give it the
    # context that every other such program shares.
    served = poll(lambda: [context for context in fcitx5_contexts() if context[0] == "kiven3"], 5)
    found = f"a context of frontend {served[0][1]}" if served else "no context"
    check(served and served[0][1] == "dbus",
          label(f"fcitx5 has {found} for kiven3, not one of Qt's fcitx5 plugin (frontend "
                f"dbus); fcitx5's contexts (program, frontend, focused): {fcitx5_contexts()}"))
    keys.type("sakura", "Return")
    expect(main.texts[TEXT2], "さくら", "typing as the window opens")

    # (box clicked, romaji, what the box then holds)
    for box, romaji, wanted in [
        (TEXT3, "yama", "やま"),
        (TEXT4, "umi", "うみ"),
        (ADDRESS_LINE, "abc", "abc"),
        (TEXT2, "ka", "さくらか"),  # after the address line
        (ADDRESS_LINE, "de", "abcde"),  # after a term box
    ]:
        main.click(box)
        keys.type(romaji, *([] if box == ADDRESS_LINE else ["Return"]))
        expect(main.texts[box], wanted, f"{romaji!r} typed into {box}")

    # The program loses the focus to the notepad from a term box and from
    # the address line; back in a term box, it is hiragana again.
    for box, romaji, wanted in [(TEXT3, "ka", "やまか"), (ADDRESS_LINE, "f", "abcdef")]:
        main.click(box)
        keys.type(romaji, *([] if box == ADDRESS_LINE else ["Return"]))
        expect(main.texts[box], wanted, f"{romaji!r} typed into {box}")
        pad.type_after(box)
    main.click(TEXT4)
    keys.type("ka", "Return")
    expect(main.texts[TEXT4], "うみか", "a term box after the notepad")


def opened_after(main, button, log):
    """Clicks the button; gives what the launcher gets from the click."""
    before = len(launches(log))
    main.click(button)
    lines = poll(lambda: (lambda got: got if len(got) > before else None)(launches(log)))
    return lines[before:] if lines else []


def searches(main, log):
    """Each engine's button with a Japanese term, then Execute."""
    for name in ["GoogleKensaku", "YahooKensakuInEucJp", "BaiduKensaku"]:
        engine, terms, address = engine_case(name)
        for box, term in zip(TERM_BOXES, terms):
            main.set_text(box, term)
        button = ENGINE_BUTTONS[engine]
        opened = opened_after(main, button, log)
        check(opened == [address], label(f"{button} opened {opened!r}, not {address!r}"))
        expect(main.texts[ADDRESS_LINE], address, f"the address line after {button}")
    main.set_text(ADDRESS_LINE, "http://a.example/")
    opened = opened_after(main, EXECUTE_BUTTON, log)
    check(opened == ["http://a.example/"], label(f"Execute opened {opened!r}"))


def windows_opened(main):
    """The guide and the picker are active as they open; gives the picker's
    accessible window."""
    for button, title in [(GUIDE_BUTTON, GUIDE_TITLE), (PICKER_BUTTON, PICKER_TITLE)]:
        main.click(TEXT2)
        expect_active(MAIN_TITLE, f"before {button} is clicked")
        main.click(button)
        expect_active(title, f"{title} opened by its button")
    return poll(lambda: window(main.app, PICKER_TITLE))


def keyword_drag(main, picker):
    if not check(picker is not None and place(PICKER_TITLE), label("the picker is not shown")):
        return
    labels = poll(lambda: (lambda found: found if KEYWORD in found else None)(
        collect(picker, pyatspi.ROLE_LABEL)))
    if not check(labels is not None, label(f"the picker does not show {KEYWORD}")):
        return
    target = main.texts[TEXT3]
    main.set_text(TEXT3, "")
    drag(screen_point(labels[KEYWORD][0], PICKER_TITLE), main.point(TEXT3), MAIN_TITLE)
    expect(target, KEYWORD, "the keyword dragged from the picker")
    shoot("main-and-picker")


def run(log, pad):
    app = poll(lambda: find_application())
    if not check(app is not None and poll(lambda: window_rect(MAIN_TITLE)),
                 label("kiven3 did not open its window")):
        return
    main = MainWindow(app)
    if not check(all(name in main.texts for name in TERM_BOXES + [ADDRESS_LINE]),
                 label("the text boxes are not all on the accessibility bus")):
        return
    steps = [("typing", lambda: (place(MAIN_TITLE), typing_rule(main, pad))),
             ("searches", lambda: searches(main, log)),
             ("windows and drag", lambda: keyword_drag(main, windows_opened(main)))]
    # Which checks run: the main paths, the typing rule, or (unset) both.
    checks = os.environ.get("KIVEN3_CHECKS", "").split() or ["paths", "typing"]
    if "typing" not in checks:
        steps = [(name, step) if name != "typing" else (name, lambda: place(MAIN_TITLE))
                 for name, step in steps]
    if "paths" not in checks:
        steps = steps[:1]
    for name, step in steps:
        started = time.monotonic()
        step()
        print(f"{label(name)}: {time.monotonic() - started:.1f} s", flush=True)


def main():
    global kwin, keys
    kwin = KWin(os.environ["KIVEN3_KWIN_LOG"])
    # The seat gets its keyboard and pointer before any program starts, so
    # every program binds them at once.
    keys = FakeInput()
    pad = Notepad()
    try:
        if not pad.open():
            return
        os.environ["QT_QPA_PLATFORM"] = "wayland" if mode == "native" else "xcb"
        with running_kiven3(program, support) as log:
            run(log, pad)
    finally:
        pad.close()


if __name__ == "__main__":
    main()
    sys.exit(finish())
