#!/usr/bin/python3
"""Drives kiven3 from outside through AT-SPI, as a screen reader user would.

Usage (inside with-xvfb.sh and with-atspi.sh):
    drive_over_atspi.py PATH_TO_KIVEN3 FAKE_LAUNCHER_DIR

Finds every button and text box by its accessible name, fills the term boxes,
presses engine buttons and reads the address line back, checking it against
what the fake launcher received.
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

BUTTONS = [
    "Google", "Yahoo! Japan", "Bai du 百度", "エンジンの特徴",
    "検索語句をー覧から選んでドラッグ", "http://", "www.", ".co", ".ne", ".com",
    ".or", ".jp", "消去再入力", "実行", "終了",
]
TERM_BOXES = ["検索語句１入力必要", "検索語句２なしでも可", "検索語句３なしでも可"]
ADDRESS_LINE = "ＵＲＬを入力後実行ボタンを押してください。"

# (button, terms, address the launcher must receive)
SEARCHES = [
    ("Google", ["東京", "ホテル", ""],
     "http://www.google.co.jp/search?hl=ja&safe=off&q="
     "%E6%9D%B1%E4%BA%AC+%E3%83%9B%E3%83%86%E3%83%AB+&btnG=Google+%E6%A4%9C%E7%B4%A2&lr="),
    ("Yahoo! Japan", ["東京", "ホテル", ""],
     "http://search.yahoo.co.jp/bin/search?p=%C5%EC%B5%FE+%A5%DB%A5%C6%A5%EB+"),
    ("Bai du 百度", ["a", "", "b"],
     "http://www.baidu.com/s?tn=baidujp&ie=utf-8&cl=3&ct=262144&wd=a++b"),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)


def poll(predicate, seconds=20.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return None


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == "kiven3":
            return child
    return None


def collect(node, role, found):
    if node.getRole() == role:
        found.setdefault(node.name, []).append(node)
    for child in node:
        if child is not None:
            collect(child, role, found)
    return found


def main():
    program, launcher_dir = sys.argv[1], sys.argv[2]
    log = tempfile.NamedTemporaryFile(prefix="kiven3-launch-", delete=False).name
    env = dict(os.environ)
    env["PATH"] = launcher_dir + os.pathsep + env.get("PATH", "")
    env["KIVEN3_LAUNCH_LOG"] = log
    app = subprocess.Popen([program], env=env)
    try:
        application = poll(find_application)
        check(application is not None, "kiven3 does not show up on the accessibility bus")
        if application is None:
            return
        buttons = poll(lambda: (lambda b: b if "Google" in b else None)(
            collect(application, pyatspi.ROLE_PUSH_BUTTON, {})))
        texts = collect(application, pyatspi.ROLE_TEXT, {})
        for name in BUTTONS:
            check(len(buttons.get(name, [])) == 1, f"button {name!r} found {len(buttons.get(name, []))} times")
        for name in TERM_BOXES + [ADDRESS_LINE]:
            check(len(texts.get(name, [])) == 1, f"text box {name!r} found {len(texts.get(name, []))} times")
        if failures:
            return

        address_line = texts[ADDRESS_LINE][0].queryText()
        launches = 0
        for button, terms, expected in SEARCHES:
            for name, term in zip(TERM_BOXES, terms):
                texts[name][0].queryEditableText().setTextContents(term)
            action = buttons[button][0].queryAction()
            action.doAction(0)
            launches += 1
            lines = poll(lambda: (lambda l: l if len(l) >= launches else None)(
                open(log, encoding="utf-8").read().splitlines()))
            check(lines is not None and lines[-1] == expected,
                  f"{button}: launched {lines[-1] if lines else None!r}, expected {expected!r}")
            shown = address_line.getText(0, -1)
            check(shown == expected, f"{button}: address line shows {shown!r}")
            for name, term in zip(TERM_BOXES, terms):
                kept = texts[name][0].queryText().getText(0, -1)
                check(kept == term, f"{button}: term box {name!r} changed to {kept!r}")
    finally:
        app.terminate()
        try:
            app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            app.kill()
        os.unlink(log)


if __name__ == "__main__":
    main()
    print(f"{'FAILED' if failures else 'passed'}: {len(failures)} failure(s)")
    sys.exit(1 if failures else 0)
