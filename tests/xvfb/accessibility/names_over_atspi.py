#!/usr/bin/python3
"""Walks the whole AT-SPI tree of each of kiven3's three windows and checks
the name a screen reader announces for every control.

Usage (inside with-xvfb.sh and with-atspi.sh):
    names_over_atspi.py PATH_TO_KIVEN3 FAKE_LAUNCHER_DIR

Fails on a control without a name, on a name the window holds more often
than it has controls with that caption, on a control that carries the name
of a frame around it, and on any (role, name) the window should not have.
"""

import collections
import sys

sys.path.insert(0, sys.argv[2])
from kiven3_atspi import (check, failures, find_application, finish, poll,  # noqa: E402
                          role_name, running_kiven3)

# Roles whose controls must carry a name.
NAMED_ROLES = {"panel", "frame", "label", "push button", "text", "page tab", "page tab list",
               "list", "list item", "menu item"}
# Containers whose captions must not be handed down to what they hold.
CAPTIONED_CONTAINERS = {"panel", "frame"}

FRAME3 = "語句を入力しＧｏｏｇｌｅ、Ｙａｈｏｏ、baidu百度から選んでください。"
FRAME1 = "ＵＲＬを入力後実行ボタンを押してください。"

# Every named control of each window, by role; a text box is named after the
# caption beside it, so it shares that caption's name.
MAIN_WINDOW = [
    ("menu item", "ﾌｧｲﾙ(F)"), ("menu item", "終了"),
    ("menu item", "編集(E)"), ("menu item", "切り取り"), ("menu item", "コピー"),
    ("menu item", "貼り付け"), ("menu item", "ヘルプ(H)"), ("menu item", "ヘルプ"),
    ("panel", FRAME3), ("panel", "ロボット型"), ("panel", "ディレクトリー型"),
    ("panel", "最新検索エンジン"), ("panel", FRAME1),
    ("label", "検索語句１入力必要"), ("label", "検索語句２なしでも可"),
    ("label", "検索語句３なしでも可"), ("label", "Label2"),
    ("text", "検索語句１入力必要"), ("text", "検索語句２なしでも可"),
    ("text", "検索語句３なしでも可"), ("text", FRAME1),
] + [("push button", caption) for caption in [
    "Google", "Yahoo! Japan", "Bai du 百度", "エンジンの特徴", "検索語句をー覧から選んでドラッグ",
    "http://", "www.", ".co", ".ne", ".com", ".or", ".jp", "消去再入力", "実行", "終了"]]

TABS = ["ショッピング", "ファッション", "フード", "暮らし", "美容", "子ども", "コンピュター",
        "音楽", "旅行", "レジャー", "動物", "アミューズメント", "メディア", "社会",
        "カルチャー", "関東"]
FIRST_KEYWORDS = ["ショッピング", "オリジナルグッズ", "モール", "本", "インテリア",
                  "産地直送", "雑貨", "売ります", "買います", "オークション"]
INSTRUCTION = "名称をマウスでポイントしキーワード入力ボックスへドラッグ＆ドロップ"
PICKER = (
    [("panel", "検索語句一覧"), ("page tab list", TABS[0]), ("label", INSTRUCTION),
     # The strip's scroll arrows, in Japanese like everything else.
     ("push button", "左へスクロール"), ("push button", "右へスクロール")]
    + [("page tab", tab) for tab in TABS]
    + [("label", keyword) for keyword in FIRST_KEYWORDS])

GUIDE_FIRST_LINE = "●ロボット型：Ｇｏｏｇｌｅ系"
GUIDE_LAST_LINE = "●最新検索エンジン：中国製で検索に掛かる時間がもっとも早い。"


def walk(node, containers, found):
    """Every accessible below node with its role, name and captioned
    containers above it."""
    for child in node:
        if child is None:
            continue
        role, name = role_name(child), child.name
        # A bordered frame inside a window: Qt 6.4 reports it as a frame,
        # Qt 6.8 as a panel.
        if role == "frame":
            role = "panel"
        found.append((role, name, list(containers)))
        above = containers + [name] if role in CAPTIONED_CONTAINERS and name else containers
        walk(child, above, found)
    return found


def nodes(node):
    """Every accessible below node, with its role."""
    for child in node:
        if child is not None:
            yield role_name(child), child
            yield from nodes(child)


def check_window(title, window, expected, other_items=None):
    found = walk(window, [], [])
    for role, name, containers in found:
        if role in NAMED_ROLES:
            check(name != "", f"{title}: a {role} has no name")
        check(name == "" or name not in containers,
              f"{title}: {role} \"{name}\" bears the name of a frame around it")
    seen = collections.Counter((role, name) for role, name, _ in found
                               if name and role in NAMED_ROLES and role != "list item")
    wanted = collections.Counter(expected)
    for key in sorted(seen - wanted):
        check(False, f"{title}: {key[0]} \"{key[1]}\" more often than the window's controls "
                     f"with that caption ({seen[key]}, not {wanted[key]})")
    for key in sorted(wanted - seen):
        check(False, f"{title}: no {key[0]} named \"{key[1]}\" ({seen[key]} of {wanted[key]})")
    items = [name for role, name, _ in found if role == "list item"]
    if other_items is not None:
        other_items(items)
    else:
        check(not items, f"{title}: unexpected list items {items[:3]}")


def check_guide_lines(items):
    check(len(items) == 15, f"engine guide: {len(items)} lines named, not 15")
    check(len(set(items)) == len(items), "engine guide: two lines share a name")
    check(items[:1] == [GUIDE_FIRST_LINE] and items[-1:] == [GUIDE_LAST_LINE],
          f"engine guide: lines named {items[:1]} ... {items[-1:]}")


def press(node, name):
    for child in node:
        if child is None:
            continue
        if role_name(child) == "push button" and child.name == name:
            child.queryAction().doAction(0)
            return True
        if press(child, name):
            return True
    return False


def window_named(application, title):
    for child in application:
        if child is not None and child.name == title:
            return child
    return None


def run():
    application = poll(find_application)
    if not check(application is not None, "kiven3 does not show up on the accessibility bus"):
        return
    main = poll(lambda: window_named(application, "サーチエンジン起動 KIVEN 3"))
    if not check(main is not None, "main window not found"):
        return
    check(press(main, "検索語句をー覧から選んでドラッグ"), "picker button not found")
    check(press(main, "エンジンの特徴"), "guide button not found")
    picker = poll(lambda: window_named(application, "検索語句一覧"))
    guide = poll(lambda: window_named(application, "エンジンの特徴"))
    if not check(picker is not None and guide is not None, "picker or guide did not open"):
        return
    # The windows fill their trees as they are shown.
    poll(lambda: len(walk(guide, [], [])) >= 16)
    poll(lambda: len(walk(picker, [], [])) >= 30)
    check_window("main window", main, MAIN_WINDOW)
    check_window("keyword picker", picker, PICKER)
    # The instruction is cut off on screen; its tooltip, which screen readers
    # read as the description, has it whole.
    described = [child.description for role, child in nodes(picker)
                 if role == "label" and child.name == INSTRUCTION]
    check(described == [INSTRUCTION], f"keyword picker: the instruction is described as {described}")
    check_window("engine guide", guide, [("list", "エンジンの特徴")], check_guide_lines)


def main():
    with running_kiven3(sys.argv[1], sys.argv[2]):
        run()
    return finish()


if __name__ == "__main__":
    sys.exit(main())
