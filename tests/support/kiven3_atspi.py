"""Shared pieces of the tests that drive the real kiven3 over AT-SPI.

Run inside with-xvfb.sh and with-atspi.sh, with Debian's /usr/bin/python3
(which has pyatspi).
"""

import contextlib
import os
import subprocess
import tempfile
import time

import pyatspi

TERM_BOXES = ["検索語句１入力必要", "検索語句２なしでも可", "検索語句３なしでも可"]  # Text2..Text4
ADDRESS_LINE = "ＵＲＬを入力後実行ボタンを押してください。"  # Text1
ENGINE_BUTTONS = {"google": "Google", "yahoo": "Yahoo! Japan", "baidu": "Bai du 百度"}

ENGINE_CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "engine_addresses.tsv")

failures = []


def check(condition, message):
    """Records a failure without stopping, so one run reports them all."""
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)
    return condition


def engine_case(name):
    """A search case of the tests' shared table: (engine, three terms, address)."""
    with open(ENGINE_CASES, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == name and len(fields) == 7:
                return fields[1], fields[2:5], fields[6]
    raise LookupError(f"no engine case named {name!r} in {ENGINE_CASES}")


def poll(predicate, seconds=20.0):
    """The first true value of predicate within the time, or None."""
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


def window(application, title):
    """The application's top-level window with the title, or None."""
    for child in application:
        if child is not None and child.name == title:
            return child
    return None


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def role_name(accessible):
    """The name of the accessible's role as libatspi 2.46 spells it: 2.56
    calls a push button "button" (the role itself is unchanged)."""
    if accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return "push button"
    return accessible.getRoleName()


def collect(node, role=None, found=None):
    """Every accessible of the role (of any role: None) below node, by name."""
    found = {} if found is None else found
    if role is None or node.getRole() == role:
        found.setdefault(node.name, []).append(node)
    for child in node:
        if child is not None:
            collect(child, role, found)
    return found


def centre(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def launches(log):
    """The addresses the fake launcher has received so far."""
    with open(log, encoding="utf-8") as lines:
        return lines.read().splitlines()


@contextlib.contextmanager
def running_kiven3(program, launcher_dir):
    """Starts kiven3 with the fake launcher first on PATH; yields its log."""
    log = tempfile.NamedTemporaryFile(prefix="kiven3-launch-", delete=False).name
    env = dict(os.environ)
    env["PATH"] = launcher_dir + os.pathsep + env.get("PATH", "")
    env["KIVEN3_LAUNCH_LOG"] = log
    app = subprocess.Popen([program], env=env)
    try:
        yield log
    finally:
        app.terminate()
        try:
            app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            app.kill()
        os.unlink(log)


def finish():
    """Prints the outcome and gives the exit status."""
    print(f"{'FAILED' if failures else 'passed'}: {len(failures)} failure(s)")
    return 1 if failures else 0
