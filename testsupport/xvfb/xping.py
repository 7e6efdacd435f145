"""How late a program's GUI thread answers, seen from outside: the window
manager's ping (_NET_WM_PING in WM_PROTOCOLS) is sent to one of its windows
every few milliseconds, and the program answers it from the thread that
handles that window's events, by sending it back to the root window. The
time from each ping to its answer is how long that thread left its events
waiting; the worst and the stalls past a bound are kept."""
import ctypes
import select
import threading
import time

import xdesk

_CLIENT_MESSAGE = 33
# Qt sends its answer to the root window for the clients that watch the
# root's structure (a window manager): so does this one, without taking
# the manager's part (the redirect) from anyone.
_STRUCTURE_NOTIFY, _SUBSTRUCTURE_NOTIFY = 1 << 17, 1 << 19


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class GuiLateness:
    """Pings window every interval seconds on a thread of its own until
    stop(); worst_ms is the longest wait for an answer, stalls the waits of
    more than bound_ms with the time (of time.monotonic()) they began. A ping
    that is never answered counts from its sending until stop()."""

    def __init__(self, display, window, interval=0.01, bound_ms=100):
        self.window, self.interval, self.bound_ms = window, interval, bound_ms
        self.worst_ms, self.answered, self.stalls = 0.0, 0, []
        self._display_name = display.encode()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        x11 = xdesk.xlib()
        display = x11.XOpenDisplay(self._display_name)
        if not display:
            raise RuntimeError("cannot open the display")
        root = x11.XDefaultRootWindow(display)
        x11.XSelectInput(display, root, _STRUCTURE_NOTIFY | _SUBSTRUCTURE_NOTIFY)
        protocols = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        ping = x11.XInternAtom(display, b"_NET_WM_PING", 0)
        fd = x11.XConnectionNumber(display)
        serial = 0
        try:
            while not self._stop.is_set():
                serial += 1
                event = _ClientMessage(type=_CLIENT_MESSAGE, window=self.window, message_type=protocols, format=32)
                event.data[0], event.data[1], event.data[2] = ping, serial, self.window
                sent = time.monotonic()
                x11.XSendEvent(display, self.window, 0, 0, ctypes.byref(event))
                x11.XFlush(display)
                while not self._stop.is_set() and not self._answered(x11, display, fd, ping, serial):
                    pass
                waited = 1000 * (time.monotonic() - sent)
                self.worst_ms = max(self.worst_ms, waited)
                if waited > self.bound_ms:
                    self.stalls.append((sent, round(waited)))
                self._stop.wait(self.interval)
        finally:
            x11.XCloseDisplay(display)

    def _answered(self, x11, display, fd, ping, serial):
        """Whether the answer to the ping of serial came within a short
        wait; other events are passed over."""
        if not x11.XPending(display):
            select.select([fd], [], [], 0.02)
        while x11.XPending(display):
            event = _Event()
            x11.XNextEvent(display, ctypes.byref(event))
            if (event.type == _CLIENT_MESSAGE and event.client.data[0] == ping
                    and event.client.data[1] == serial):
                self.answered += 1
                return True
        return False

    def reset(self):
        self.worst_ms, self.stalls = 0.0, []

    def stop(self):
        self._stop.set()
        self._thread.join(5)
