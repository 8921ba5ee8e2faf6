#!/usr/bin/python3
"""Another program on the desktop: a GTK window with one text field, typed
into through the session's input method as GNOME gives it to GTK.

Usage: other_program.py TITLE TEXT_FILE
Writes the field's text to TEXT_FILE whenever it changes.
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

title, text_file = sys.argv[1:3]


def changed(entry):
    with open(text_file, "w", encoding="utf-8") as out:
        out.write(entry.get_text())


window = Gtk.Window(title=title)
window.set_default_size(320, 60)
entry = Gtk.Entry()
entry.connect("changed", changed)
window.add(entry)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
