#!/usr/bin/python3
"""Types romaji into kiven3 through a real input method and reads the boxes.

Usage (inside with-xvfb.sh, with-atspi.sh and with-input-method.sh):
    type_japanese.py fcitx5|ibus|none PATH_TO_KIVEN3 SUPPORT_DIR

The input method is mozc, started off, as on a fresh desktop session. Keys
are real key events (xdotool); the boxes are read over AT-SPI, which shows
committed text only. The program must switch the input method on in
hiragana in each term box and off in the address line by itself.
"""

import os
import subprocess
import sys
import time

import pyatspi

framework, program, support = sys.argv[1:4]
sys.path.insert(0, support)
from kiven3_atspi import (ADDRESS_LINE, TERM_BOXES, centre, check, collect,  # noqa: E402
                          find_application, finish, poll, running_kiven3)

TEXT2, TEXT3, TEXT4 = TERM_BOXES
GUIDE_BUTTON, GUIDE_CAPTION = "エンジンの特徴", "エンジンの特徴"
PICKER_BUTTON, PICKER_CAPTION = "検索語句をー覧から選んでドラッグ", "検索語句一覧"
KEYWORD = "ショッピング"
# The key that both fcitx5 (its trigger) and mozc (on IBus) take as the
# user's own on/off switch.
USER_SWITCH = "Zenkaku_Hankaku"


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True, timeout=30)


def bus_has_owner(name):
    """Asks the session bus without starting anything."""
    reply = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
        capture_output=True, text=True, timeout=10)
    return "boolean true" in reply.stdout


def fcitx5_state():
    """fcitx5's state of the last focused input context: 1 off, 2 on."""
    reply = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.fcitx.Fcitx5", "/controller",
         "org.fcitx.Fcitx.Controller1.State"], capture_output=True, text=True, timeout=10)
    return reply.stdout.split()[-1] if reply.returncode == 0 else None


def window_by_name(name):
    found = subprocess.run(["xdotool", "search", "--name", "^" + name + "$"],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def drag(start, end, steps=12):
    """A real drag: press, move in steps (Qt needs the motion), release."""
    xdotool("mousemove", str(start[0]), str(start[1]), "mousedown", "1")
    for i in range(1, steps + 1):
        xdotool("mousemove", str(start[0] + (end[0] - start[0]) * i // steps),
                str(start[1] + (end[1] - start[1]) * i // steps))
        time.sleep(0.03)
    xdotool("mouseup", "1")


_other_ibus_context = []


def ibus_in_another_program(mode=None):
    """Types into another program's input context: whether mozc composes
    there (mozc on IBus keeps one input mode for every program). With a mode,
    that program's user first picks it from mozc's menu. The context lives
    as long as the test, as a program's would."""
    import gi
    gi.require_version("IBus", "1.0")
    from gi.repository import IBus
    if not _other_ibus_context:
        context = IBus.Bus().create_input_context("another program")
        context.set_capabilities(IBus.Capabilite.FOCUS | IBus.Capabilite.PREEDIT_TEXT)
        _other_ibus_context.append(context)
    context = _other_ibus_context[0]
    context.focus_in()
    if mode:
        context.property_activate(mode, IBus.PropState.CHECKED)
    composes = context.process_key_event(IBus.KEY_a, 30, 0)  # evdev code of A
    context.process_key_event(IBus.KEY_Escape, 1, 0)
    context.focus_out()
    return composes


class Fcitx5Context:
    """An input context of another program, straight over D-Bus: mozc on
    fcitx5 keeps a mode for each, and kiven3 must leave this one alone."""

    def __init__(self):
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        self.GLib = GLib
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        program = GLib.Variant("(a(ss))", ([("program", "another")],))
        reply = self.call("/org/freedesktop/portal/inputmethod", "org.fcitx.Fcitx.InputMethod1",
                          "CreateInputContext", program)
        self.path = reply[0]
        self.commits = []
        self.bus.signal_subscribe(None, "org.fcitx.Fcitx.InputContext1", "CommitString", self.path,
                                  None, Gio.DBusSignalFlags.NONE,
                                  lambda *args: self.commits.append(args[5][0]))
        self.context_call("SetCapability", "(t)", (0x2,))  # preedit
        self.context_call("FocusIn")

    def call(self, path, interface, method, parameters=None):
        from gi.repository import Gio
        return self.bus.call_sync("org.fcitx.Fcitx5", path, interface, method, parameters, None,
                                  Gio.DBusCallFlags.NO_AUTO_START, 5000, None).unpack()

    def context_call(self, method, signature=None, values=None):
        return self.call(self.path, "org.fcitx.Fcitx.InputContext1", method,
                         self.GLib.Variant(signature, values) if signature else None)

    def key(self, keysym):
        for release in (False, True):
            self.context_call("ProcessKeyEvent", "(uuubu)", (keysym, 0, 0, release, 0))

    def composes(self, romaji):
        """What the context commits for the romaji and Return."""
        self.context_call("FocusIn")
        self.commits.clear()
        for char in romaji:
            self.key(ord(char))
        self.key(0xff0d)  # Return
        context = self.GLib.MainContext.default()
        deadline = time.monotonic() + 5
        while not self.commits and time.monotonic() < deadline:
            context.iteration(False)
            time.sleep(0.01)
        while context.iteration(False):
            pass
        self.context_call("FocusOut")
        return "".join(self.commits)


class Window:
    def __init__(self, application):
        self.application = application
        self.texts = {name: found[0] for name, found in
                      collect(application, pyatspi.ROLE_TEXT).items()}

    def text(self, name):
        return self.texts[name].queryText().getText(0, -1)

    def clear(self, *names):
        for name in names:
            self.texts[name].queryEditableText().setTextContents("")
            poll(lambda name=name: self.text(name) == "", 5)

    def click(self, name, *typed):
        """Clicks into the box, then types at once: one xdotool run sends
        the click and the text, with no wait between them, as a quick user
        does. The input method must be switched before the first key is
        handled."""
        x, y = centre(self.texts[name])
        text, *keys = typed or [""]
        # xdotool's type takes every argument after it: keys go after.
        xdotool("mousemove", str(x), str(y), "click", "1", *typing(text))
        type_keys("", *keys)
        # The click has landed once the box holds the focus.
        poll(lambda: self.texts[name].getState().contains(pyatspi.STATE_FOCUSED), 5)

    def expect(self, name, wanted, case, seconds=10):
        """Polls until the box holds what is wanted and stays so."""
        poll(lambda: self.text(name) == wanted, seconds)
        got = self.text(name)
        return check(got == wanted, f"{framework}: {case}: {name} holds {got!r}, not {wanted!r}")

    def expect_composed(self, name, stages, case, seconds=10):
        """Polls until the box holds one of the stages a composition goes
        through. Keys reach the input method later than the click that
        follows them can: on a loaded machine the focus may move before the
        last ones are composed, and what was composed by then is what the box
        must get."""
        poll(lambda: self.text(name) == stages[-1], seconds)
        got = self.text(name)
        return check(got in stages, f"{framework}: {case}: {name} holds {got!r}, not one of {stages}")


def typing(text):
    """xdotool's command that types the text, if any."""
    return ["type", "--delay", "30", text] if text else []


def type_keys(text, *keys):
    if text:
        xdotool(*typing(text))
    if keys:
        xdotool("key", "--delay", "30", *keys)


def with_input_method(window):
    another = None
    if framework == "fcitx5":
        # Another program's context, left by its user in katakana.
        another = Fcitx5Context()
        another.call("/controller", "org.fcitx.Fcitx.Controller1", "Activate")
        another.key(0xff26)  # Katakana
        check(another.composes("ka") == "カ", "fcitx5: another program's context is not in katakana")

    # At start the focus is in Text2 and the input method must come on.
    # Without a window manager the window is first activated by a click.
    window.click(TEXT2, "sakura", "Return")
    window.expect(TEXT2, "さくら", "first focus")

    for name, romaji, kana in [(TEXT3, "yama", "やま"), (TEXT4, "umi", "うみ"),
                               (TEXT2, "ka", "さくらか")]:
        window.click(name, romaji, "Return")
        window.expect(name, kana, "each term box")

    # The address line switches the input method off and takes Latin.
    window.click(ADDRESS_LINE, "abc")
    window.expect(ADDRESS_LINE, "abc", "address line with the input method on")
    if framework == "fcitx5":
        check(poll(lambda: fcitx5_state() == "1", 5), "fcitx5 is still on in the address line")

    # The user switches the input method off in a term box; after the
    # address line the next term box has it on again.
    window.clear(TEXT3, ADDRESS_LINE)
    window.click(TEXT3, "ka", "Return")
    window.expect(TEXT3, "か", "before the user switches off")
    xdotool("key", USER_SWITCH)
    type_keys("cd")
    window.expect(TEXT3, "かcd", "switched off by the user")
    window.clear(TEXT3)
    window.click(ADDRESS_LINE, "x")
    window.click(TEXT3, "ka", "Return")
    window.expect(TEXT3, "か", "term box after the address line")
    window.expect(ADDRESS_LINE, "x", "term box after the address line")

    # The user switches mozc to another mode in a term box (katakana, or
    # half-width alphanumeric with Eisu); the next term box, reached at once
    # or through the address line, composes hiragana again.
    for mode_key, typed in [("Katakana", "カ"), ("Eisu_toggle", "ka")]:
        for via in [[], [ADDRESS_LINE]]:
            case = f"term box after {mode_key} in another" + (" and the address line" if via else "")
            window.clear(TEXT2, TEXT3)
            window.click(TEXT2)
            xdotool("key", mode_key)
            type_keys("ka", "Return")
            window.expect(TEXT2, typed, f"{mode_key} pressed by the user")
            for name in via:
                window.click(name)
            window.click(TEXT3, "ka", "Return")
            window.expect(TEXT3, "か", case)
            window.expect(TEXT2, typed, case)

    # A composition left open while the focus moves stays in its box.
    window.clear(TEXT2, TEXT4, ADDRESS_LINE)
    window.click(TEXT2, "sakura")
    window.click(ADDRESS_LINE, "x")
    window.expect_composed(TEXT2, ["さ", "さｋ", "さく", "さくｒ", "さくら"],
                           "composition open while the focus moves")
    window.expect(ADDRESS_LINE, "x", "composition open while the focus moves")
    window.click(TEXT4, "yama")
    window.click(TEXT3, "umi", "Return")
    window.expect_composed(TEXT4, ["や", "やｍ", "やま"],
                           "composition open while the focus moves to a term box")
    window.expect(TEXT3, "かうみ", "composition open while the focus moves to a term box")

    # The guide and the picker leave the input method alone: after a keyword
    # is dragged into a term box, typing there goes on in hiragana.
    buttons = collect(window.application, pyatspi.ROLE_PUSH_BUTTON)
    for button, caption, place in [(GUIDE_BUTTON, GUIDE_CAPTION, (560, 500)),
                                   (PICKER_BUTTON, PICKER_CAPTION, (560, 60))]:
        xdotool("mousemove", *map(str, centre(buttons[button][0])), "click", "1")
        opened = poll(lambda caption=caption: window_by_name(caption), 10)
        if not check(opened, f"{framework}: {caption} did not open"):
            return
        xdotool("windowmove", opened, *map(str, place))
    label = poll(lambda: (lambda labels: labels[KEYWORD][0] if KEYWORD in labels else None)(
        collect(window.application, pyatspi.ROLE_LABEL)), 10)
    if not check(label is not None, f"{framework}: the keyword {KEYWORD} is not shown"):
        return
    poll(lambda: centre(label)[0] >= 560, 5)
    window.clear(TEXT4)
    drag(centre(label), centre(window.texts[TEXT4]))
    window.expect(TEXT4, KEYWORD, "drop from the picker")
    window.click(TEXT4, "", "End")
    type_keys("ka", "Return")
    window.expect(TEXT4, KEYWORD + "か", "typing after a drop from the picker")

    if another is not None:
        # kiven3 found its own context among all of them: the others' modes
        # are as their users left them.
        got = another.composes("ka")
        check(got == "カ", f"fcitx5: another program's context composes {got!r}, not 'カ'")

    if framework == "ibus":
        leave_for_another_program(window)


def main_window_active(window):
    frame = window.application.getChildAtIndex(0)
    return frame is not None and frame.getState().contains(pyatspi.STATE_ACTIVE)


def leave_for_another_program(window):
    """mozc on IBus keeps one mode for every program: when the focus goes
    to another program, kiven3 leaves it as the user had it when kiven3
    became active, whichever box held the focus last. (The other program
    types only while kiven3 is in the background, as it would.)"""
    other = subprocess.Popen(["xmessage", "-geometry", "+700+700", "another program"])
    try:
        other_window = poll(lambda: window_by_name("xmessage"), 10)
        if not check(other_window, "ibus: the other program's window did not open"):
            return
        # mozc was off when the test began; then the other program's user
        # switches hiragana on there before coming back to kiven3.
        for users_mode, last_box, composes in [(None, TEXT2, False),
                                               ("InputMode.Hiragana", ADDRESS_LINE, True)]:
            case = f"focus to another program from {last_box}"
            if users_mode:
                ibus_in_another_program(users_mode)
            window.clear(TEXT2, ADDRESS_LINE)
            for name in dict.fromkeys([TEXT2, last_box]):
                window.click(name, "ka", "Return")
            window.expect(last_box, "か" if last_box == TEXT2 else "ka", case)
            xdotool("windowfocus", other_window)
            if not check(poll(lambda: not main_window_active(window), 10),
                         f"ibus: {case}: kiven3 stays active"):
                return
            got = ibus_in_another_program()
            check(got == composes, f"ibus: {case}: mozc {'composes' if got else 'is direct'} "
                  f"in another program, though its user had {users_mode or 'it off'}")
    finally:
        other.terminate()
        other.wait(timeout=10)


def without_input_method(window):
    window.click(TEXT2, "sakura")
    window.expect(TEXT2, "sakura", "no input method")
    window.click(ADDRESS_LINE, "x")
    window.expect(ADDRESS_LINE, "x", "no input method")
    window.click(TEXT3, "yama")
    window.expect(TEXT3, "yama", "no input method")
    for name in ["org.fcitx.Fcitx5", "org.freedesktop.IBus", "org.freedesktop.portal.IBus"]:
        check(not bus_has_owner(name), f"something started {name}")


def run():
    application = poll(find_application)
    if not check(application is not None, "kiven3 does not show up on the accessibility bus"):
        return
    window = Window(application)
    if not check(all(name in window.texts for name in TERM_BOXES + [ADDRESS_LINE]),
                 "the text boxes are not all on the accessibility bus"):
        return
    if framework == "none":
        without_input_method(window)
    else:
        with_input_method(window)


def bind_japanese_keys():
    """Gives the X server's US keymap the Japanese keys the test presses.
    Left to xdotool, a missing key is bound for a moment only, and a program
    that reads the key before it reads the new map gets no key at all."""
    subprocess.run(["xmodmap", "-e", "keycode 93 = Zenkaku_Hankaku",
                    "-e", "keycode 97 = Eisu_toggle"], check=True, timeout=30)


if __name__ == "__main__":
    bind_japanese_keys()
    with running_kiven3(program, os.path.join(support)):
        run()
    sys.exit(finish())
