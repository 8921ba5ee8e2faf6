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
import socket
import struct
import sys

DISPLAY_ID = 1
BTN_LEFT = 0x110


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, object_id, opcode, payload=b""):
        size = 8 + len(payload)
        self.sock.sendall(struct.pack("<II", object_id, (size << 16) | opcode) + payload)

    def events(self):
        """Yields (object id, opcode, payload) as they arrive."""
        while True:
            while len(self.buffer) >= 8:
                object_id, word = struct.unpack_from("<II", self.buffer)
                size = word >> 16
                if len(self.buffer) < size:
                    break
                payload = self.buffer[8:size]
                self.buffer = self.buffer[size:]
                yield object_id, word & 0xFFFF, payload
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the compositor closed the connection")
            self.buffer += chunk


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def read_string(payload, offset):
    (length,) = struct.unpack_from("<I", payload, offset)
    text = payload[offset + 4:offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


def roundtrip(conn, on_event):
    """Sends wl_display.sync and hands every event to on_event until done."""
    callback = conn.new_id()
    conn.send(DISPLAY_ID, 0, struct.pack("<I", callback))
    for object_id, opcode, payload in conn.events():
        if object_id == callback:
            return
        if object_id == DISPLAY_ID and opcode == 0:  # wl_display.error
            raise RuntimeError(f"protocol error: {payload!r}")
        on_event(object_id, opcode, payload)


def main():
    conn = Connection()
    registry = conn.new_id()
    conn.send(DISPLAY_ID, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(object_id, opcode, payload):
        if object_id == registry and opcode == 0:  # wl_registry.global
            (name,) = struct.unpack_from("<I", payload)
            interface, offset = read_string(payload, 4)
            (version,) = struct.unpack_from("<I", payload, offset)
            globals_.setdefault(interface, (name, version))

    roundtrip(conn, on_global)
    wanted = {"wl_seat": 1, "zwlr_virtual_pointer_manager_v1": 1}
    missing = [name for name in wanted if name not in globals_]
    if missing:
        print(f"virtual_pointer.py: the compositor lacks {missing}", file=sys.stderr)
        return 2
    bound = {}
    for interface, version in wanted.items():
        name, _ = globals_[interface]
        bound[interface] = conn.new_id()
        conn.send(registry, 0, struct.pack("<I", name) + string(interface)
                  + struct.pack("<II", version, bound[interface]))  # wl_registry.bind
    pointer = conn.new_id()
    # zwlr_virtual_pointer_manager_v1.create_virtual_pointer(seat, id)
    conn.send(bound["zwlr_virtual_pointer_manager_v1"], 0,
              struct.pack("<II", bound["wl_seat"], pointer))
    roundtrip(conn, lambda *event: None)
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
