#!/usr/bin/python3
"""Gives a headless compositor's seat a pointer, and keeps it until killed.

A headless sway has no input devices, so its seat has no pointer and no
pointer event reaches a window. This client speaks the Wayland wire
protocol over $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY: it binds the seat and the
virtual pointer manager (zwlr_virtual_pointer_manager_v1) and creates one
virtual pointer, then prints "ready". From then on it takes commands, one a
line on standard input, and sends them as real pointer events:
    move X Y     motion to X, Y of a WIDTH x HEIGHT layout (the arguments)
    press        left button down
    release      left button up
It ends at the end of its input.
"""

import os
import select
import struct
import sys

# The wire protocol is in the support folder, which with-sway.sh copies
# beside this script.
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from wayland_wire import Connection  # noqa: E402

BTN_LEFT = 0x110


def main():
    conn = Connection()
    try:
        bound = conn.bind({"wl_seat": 1, "zwlr_virtual_pointer_manager_v1": 1})
    except LookupError as error:
        print(f"virtual_pointer.py: {error}", file=sys.stderr)
        return 2
    pointer = conn.new_id()
    # zwlr_virtual_pointer_manager_v1.create_virtual_pointer(seat, id)
    conn.send(bound["zwlr_virtual_pointer_manager_v1"], 0,
              struct.pack("<II", bound["wl_seat"], pointer))
    conn.roundtrip()
    print("ready", flush=True)
    width, height = (int(value) for value in sys.argv[1:3])
    clock = 0
    while True:
        readable, _, _ = select.select([conn.sock, sys.stdin], [], [])
        if conn.sock in readable:
            chunk = conn.sock.recv(4096)  # events for us: none matter
            if not chunk:
                return 1
        if sys.stdin not in readable:
            continue
        line = sys.stdin.readline()
        if not line:
            return 0
        words = line.split()
        clock += 10
        if words[0] == "move":
            # zwlr_virtual_pointer_v1.motion_absolute(time, x, y, x_extent, y_extent)
            conn.send(pointer, 1, struct.pack("<IIIII", clock, int(words[1]), int(words[2]),
                                              width, height))
        elif words[0] in ("press", "release"):
            # zwlr_virtual_pointer_v1.button(time, BTN_LEFT, state)
            conn.send(pointer, 2, struct.pack("<III", clock, BTN_LEFT, words[0] == "press"))
        conn.send(pointer, 4)  # zwlr_virtual_pointer_v1.frame
        print("done", flush=True)


if __name__ == "__main__":
    sys.exit(main())
