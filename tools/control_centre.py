#!/usr/bin/python3
"""Prints where kiven3's controls are on the screen, found by accessible name.

Usage (inside tests/support/with-xvfb.sh and with-atspi.sh):
    control_centre.py NAME...                 kiven3 already runs
    control_centre.py --run PROGRAM NAME...   starts PROGRAM, asks, ends it

One line "X Y" per name: the centre of the only control with that name, in
screen pixels. Fails if a name is missing or taken twice.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                                "support"))
from kiven3_atspi import centre, collect, find_application, poll, running_kiven3  # noqa: E402


def centres(names):
    application = poll(find_application)
    if application is None:
        sys.exit("control_centre.py: kiven3 does not show up on the accessibility bus")
    lines = []
    for name in names:
        # The windows may still be filling in their controls.
        found = poll(lambda: collect(application).get(name))
        if found is None or len(found) != 1:
            sys.exit(f"control_centre.py: {len(found or [])} controls named {name!r}")
        lines.append("%d %d" % centre(found[0]))
    return lines


def main(args):
    if args[:1] == ["--run"]:
        support = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tests",
                               "support")
        with running_kiven3(args[1], support):
            lines = centres(args[2:])
    else:
        lines = centres(args)
    print("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1:])
