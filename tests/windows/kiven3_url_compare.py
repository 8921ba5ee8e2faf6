#!/usr/bin/env python3
"""Runs the Linux and the Windows kiven3-url over the same cases and checks
that standard output, standard error and the exit status agree byte for byte.

    kiven3_url_compare.py LINUX_KIVEN3_URL WINE_RUN WINDOWS_KIVEN3_URL_EXE

The Windows program runs under Wine (WINE_RUN sets up the prefix). Arguments
reach it as UTF-16, so every case's arguments are valid Unicode; malformed
bytes go through standard input, which is a pipe on both sides.
"""
import os
import subprocess
import sys

GOOGLE = ["search", "google"]
YAHOO = ["search", "yahoo"]
BAIDU = ["search", "baidu"]

# (name, arguments, standard input or None)
CASES = [
    ("search google", GOOGLE + ["検索"], None),
    ("search google three terms", GOOGLE + ["東京", "ﾎﾃﾙ", "C++ & a=b"], None),
    ("search yahoo without terms", YAHOO, None),
    ("search yahoo EUC-JP", YAHOO + ["東京", "ﾎﾃﾙ"], None),
    ("search yahoo symbols", YAHOO + ["①Ⅰ㈱", "～－∥￢", "髙﨑"], None),
    ("search yahoo outside code page 932", YAHOO + ["한국어", "😀", "é"], None),
    ("search baidu empty middle term", BAIDU + ["a", "", "b"], None),
    ("search baidu Chinese", BAIDU + ["北京大学", "简体"], None),
    ("terms taken as given", BAIDU + [" a b", "-dogs", "--"], None),
    ("double dash ends options", ["search", "--", "baidu", "--help"], None),
    ("encode utf8", ["encode", "utf8", "検索 C++"], None),
    ("encode supplementary character", ["encode", "utf8", "𠮷"], None),
    ("encode eucjp", ["encode", "eucjp", "東京 ﾎﾃﾙ ①～"], None),
    ("encode sjis", ["encode", "sjis", "検索 ﾎﾃﾙ ①Ⅰ～∥－￢"], None),
    ("encode sjis best-fit candidates", ["encode", "sjis", "àéîõü€™©®±·×÷"], None),
    ("encode unicode", ["encode", "unicode", "a b検😀"], None),
    ("encode empty text", ["encode", "utf8", ""], None),
    ("encode leading dash", ["encode", "utf8", "-x"], None),
    ("encode lines", ["encode", "utf8"], b"a b\n\xe6\xa4\x9c\xe7\xb4\xa2\r\n\nx\ry\nlast"),
    ("encode sjis lines", ["encode", "sjis"], "東京\nﾎﾃﾙ\r\n€\n".encode()),
    ("encode eucjp lines", ["encode", "eucjp"], "東京\nﾎﾃﾙ\r\n髙\n".encode()),
    ("encode unicode lines", ["encode", "unicode"], "a😀\n\n".encode()),
    ("encode no input", ["encode", "sjis"], b""),
    ("encode NUL in line", ["encode", "utf8"], b"a\0b\n"),
    ("encode bad lines", ["encode", "utf8"], b"a b\n\xc0\xaf\nc\n\xed\xa0\x80\r\nd"),
    ("encode long input",
     ["encode", "utf8"],
     "".join("検索 %d\n" % i for i in range(20000)).encode()),
    ("decode raw", ["decode", "a+b%41%e3%81%82"], None),
    ("decode characters", ["decode", "ｱあ検A"], None),
    ("decode hex", ["decode", "--hex", "%E6%A4%9C%4Z"], None),
    ("decode leading dash", ["decode", "--", "-41"], None),
    ("decode lines", ["decode"], "%41+b\r\nｱ\n\n".encode()),
    ("decode hex lines", ["decode", "--hex"], "%0A\nあ\n%%41\n".encode()),
    ("decode bad input", ["decode", "--hex"], b"ok\n\xff\n%41"),
    ("help", ["--help"], None),
    ("no command", [], None),
    ("unknown command", ["find", "google"], None),
    ("unknown option", ["--verbose"], None),
    ("missing engine", ["search"], None),
    ("unknown engine", ["search", "bing", "x"], None),
    ("unknown Japanese engine", ["search", "検索"], None),
    ("fourth term", GOOGLE + ["a", "b", "c", "d"], None),
    ("unknown scheme", ["encode", "latin1", "a"], None),
    ("second text", ["encode", "utf8", "a", "b"], None),
    ("decode unknown option", ["decode", "-41"], None),
]


def run(command, args, stdin):
    completed = subprocess.run(command + args, input=stdin or b"",
                               capture_output=True, timeout=60)
    return completed.returncode, completed.stdout, completed.stderr


def main():
    linux, wine_run, exe = sys.argv[1:4]
    os.environ["LC_ALL"] = "C.UTF-8"  # how wine reads the arguments it hands on
    failures = 0
    for name, args, stdin in CASES:
        expected = run([linux], args, stdin)
        got = run([wine_run, exe], args, stdin)
        if got != expected:
            failures += 1
            print("DIFFERS: %s %r" % (name, args))
            for what, a, b in zip(("status", "stdout", "stderr"), expected, got):
                if a != b:
                    print("  %s\n    Linux:   %r\n    Windows: %r" % (what, a[:300], b[:300]))
    print("%d of %d cases alike" % (len(CASES) - failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
