"""Holds the first open of a file in a folder by another process
(fanotify's permission events, which need root) while the test changes
the folder, so that a change lands between a program's listing of the
folder and its reading of the files, whatever the machine's speed."""
import ctypes
import os
import select
import struct
import threading

_FAN_CLOEXEC, _FAN_CLASS_CONTENT = 0x1, 0x4
_FAN_MARK_ADD = 0x1
_FAN_OPEN_PERM, _FAN_EVENT_ON_CHILD = 0x10000, 0x08000000
_FAN_ALLOW = 0x1
_AT_FDCWD = -100
_EVENT = struct.Struct("=IBBHQii")
_RESPONSE = struct.Struct("=iI")


class FirstOpenHold:
    """Runs change once, while the first open of a file in folder waits;
    every open goes ahead once it has run. holding is False when the
    machine lets this process watch no opens."""

    def __init__(self, folder, change):
        self._change = change
        self.changed = False
        libc = ctypes.CDLL(None, use_errno=True)
        libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int, ctypes.c_char_p]
        self._watch = libc.fanotify_init(_FAN_CLASS_CONTENT | _FAN_CLOEXEC, os.O_RDONLY)
        self.holding = self._watch >= 0
        if not self.holding:
            return
        if libc.fanotify_mark(self._watch, _FAN_MARK_ADD, _FAN_OPEN_PERM | _FAN_EVENT_ON_CHILD, _AT_FDCWD,
                              os.fsencode(folder)) != 0:
            os.close(self._watch)
            self.holding = False
            return
        self._stop_read, self._stop_write = os.pipe()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while True:
            ready, _, _ = select.select([self._watch, self._stop_read], [], [])
            if self._stop_read in ready:
                return
            data = os.read(self._watch, 4096)
            at = 0
            while at + _EVENT.size <= len(data):
                length, _, _, _, _, fd, _ = _EVENT.unpack_from(data, at)
                if fd >= 0:
                    if not self.changed:
                        try:
                            self._change()
                        finally:
                            self.changed = True
                    os.write(self._watch, _RESPONSE.pack(fd, _FAN_ALLOW))
                    os.close(fd)
                at += length

    def close(self):
        if not self.holding:
            return
        os.write(self._stop_write, b"x")
        self._thread.join()
        for fd in (self._watch, self._stop_read, self._stop_write):
            os.close(fd)
        self.holding = False
