#!/usr/bin/python3
"""A control window: a plain GTK window that notes each click it receives,
to tell whether the shell gives new windows the pointer at all.

Usage: control_window.py TITLE CLICK_FILE
Appends a line to CLICK_FILE for every button press in the window.
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

title, click_file = sys.argv[1:3]


def pressed(_window, _event):
    with open(click_file, "a", encoding="utf-8") as out:
        out.write("click\n")
    return True


window = Gtk.Window(title=title)
window.set_default_size(200, 120)
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
window.connect("button-press-event", pressed)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
