#!/usr/bin/python3
"""Drives kiven3 from outside through AT-SPI, as a screen reader user would.

Usage (inside with-xvfb.sh and with-atspi.sh):
    drive_over_atspi.py PATH_TO_KIVEN3 FAKE_LAUNCHER_DIR

Finds every button and text box by its accessible name, fills the term boxes,
presses engine buttons and reads the address line back, checking it against
what the fake launcher received.
"""

import sys

import pyatspi

sys.path.insert(0, sys.argv[2])
from kiven3_atspi import (ADDRESS_LINE, ENGINE_BUTTONS, TERM_BOXES, check,  # noqa: E402
                          collect, engine_case, failures, find_application, finish, launches,
                          poll, running_kiven3)

BUTTONS = [
    "Google", "Yahoo! Japan", "Bai du 百度", "エンジンの特徴",
    "検索語句をー覧から選んでドラッグ", "http://", "www.", ".co", ".ne", ".com",
    ".or", ".jp", "消去再入力", "実行", "終了",
]

# Cases of the shared table: terms set, engine pressed, address launched.
SEARCHES = ["GoogleTokyoHotel", "YahooTokyoHotel", "BaiduEmptyMiddleTerm"]

def run(log):
    application = poll(find_application)
    if not check(application is not None, "kiven3 does not show up on the accessibility bus"):
        return
    buttons = poll(lambda: (lambda b: b if "Google" in b else None)(
        collect(application, pyatspi.ROLE_PUSH_BUTTON)))
    texts = collect(application, pyatspi.ROLE_TEXT)
    for name in BUTTONS:
        check(len(buttons.get(name, [])) == 1,
              f"button {name!r} found {len(buttons.get(name, []))} times")
    for name in TERM_BOXES + [ADDRESS_LINE]:
        check(len(texts.get(name, [])) == 1,
              f"text box {name!r} found {len(texts.get(name, []))} times")
    if failures:
        return

    address_line = texts[ADDRESS_LINE][0].queryText()
    for count, case in enumerate(SEARCHES, start=1):
        engine, terms, expected = engine_case(case)
        button = ENGINE_BUTTONS[engine]
        for name, term in zip(TERM_BOXES, terms):
            texts[name][0].queryEditableText().setTextContents(term)
        buttons[button][0].queryAction().doAction(0)
        lines = poll(lambda: (lambda l: l if len(l) >= count else None)(launches(log)))
        check(lines is not None and lines[-1] == expected,
              f"{button}: launched {lines[-1] if lines else None!r}, expected {expected!r}")
        shown = address_line.getText(0, -1)
        check(shown == expected, f"{button}: address line shows {shown!r}")
        for name, term in zip(TERM_BOXES, terms):
            kept = texts[name][0].queryText().getText(0, -1)
            check(kept == term, f"{button}: term box {name!r} changed to {kept!r}")


if __name__ == "__main__":
    with running_kiven3(sys.argv[1], sys.argv[2]) as launch_log:
        run(launch_log)
    sys.exit(finish())
