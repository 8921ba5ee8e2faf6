"""The Wayland wire protocol, as much as the tests' input clients need.

A client connects to $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY, binds the globals it
wants from the registry and sends requests; the events it gets back matter
only for the round trips.
"""

import os
import socket
import struct

DISPLAY_ID = 1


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

    def roundtrip(self, on_event=lambda *event: None):
        """Sends wl_display.sync and hands every event to on_event until done."""
        callback = self.new_id()
        self.send(DISPLAY_ID, 0, struct.pack("<I", callback))
        for object_id, opcode, payload in self.events():
            if object_id == callback:
                return
            if object_id == DISPLAY_ID and opcode == 0:  # wl_display.error
                raise RuntimeError(f"protocol error: {payload!r}")
            on_event(object_id, opcode, payload)

    def bind(self, wanted):
        """Binds each interface of wanted ({interface: version}) and gives
        their ids by interface; raises LookupError naming the ones the
        compositor lacks."""
        registry = self.new_id()
        self.send(DISPLAY_ID, 1, struct.pack("<I", registry))  # wl_display.get_registry
        globals_ = {}

        def on_global(object_id, opcode, payload):
            if object_id == registry and opcode == 0:  # wl_registry.global
                (name,) = struct.unpack_from("<I", payload)
                interface, offset = read_string(payload, 4)
                globals_.setdefault(interface, name)

        self.roundtrip(on_global)
        missing = [interface for interface in wanted if interface not in globals_]
        if missing:
            raise LookupError(f"the compositor lacks {missing}")
        bound = {}
        for interface, version in wanted.items():
            bound[interface] = self.new_id()
            self.send(registry, 0, struct.pack("<I", globals_[interface]) + string(interface)
                      + struct.pack("<II", version, bound[interface]))  # wl_registry.bind
        return bound


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def read_string(payload, offset):
    (length,) = struct.unpack_from("<I", payload, offset)
    text = payload[offset + 4:offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


def fixed(value):
    """A wl_fixed_t: signed 24.8 fixed point."""
    return struct.pack("<i", round(value * 256))
