"""Driving a program in a private X server from outside, as a person would:
an Xvfb on a free display, windows found by name and measured with xdotool,
keys typed into them, a window closed the way a window manager closes it
(WM_DELETE_WINDOW), and screenshots of the screen or one window as PNG."""
import ctypes
import ctypes.util
import os
import struct
import subprocess
import time
import zlib


class Xvfb:
    def __init__(self, width=1366, height=768):
        self.size = (width, height)
        # The server picks a free display itself and tells its number on a
        # pipe: two tests starting at once never race for the same one.
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset", "+bs"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as told:
            line = told.readline().strip()
        if not line.isdigit():
            self.process.kill()
            self.process.wait()
            raise RuntimeError("Xvfb did not tell its display")
        number = int(line)
        self.display = f":{number}"
        deadline = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("Xvfb did not start on " + self.display)
            time.sleep(0.05)
        time.sleep(0.2)

    def env(self):
        e = dict(os.environ)
        e["DISPLAY"] = self.display
        e.pop("QT_QPA_PLATFORM", None)
        e.pop("WAYLAND_DISPLAY", None)
        return e

    def xdotool(self, *args, timeout=20):
        result = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True, timeout=timeout)
        return result.stdout.strip()

    def windows(self, name):
        """The visible windows whose name matches (a regular expression)."""
        out = self.xdotool("search", "--onlyvisible", "--name", name)
        return [int(w) for w in out.split()] if out else []

    def shown(self):
        """Every visible window, also those without a name (menus)."""
        found = set(self.windows("."))
        out = self.xdotool("search", "--onlyvisible", "--class", ".")
        found.update(int(w) for w in out.split())
        return sorted(found)

    def wait_window(self, name, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.windows(name)
            if found:
                return found[-1]
            time.sleep(0.05)
        raise AssertionError(f"no window named {name!r} within {timeout}s")

    def wait_gone(self, name, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.windows(name):
                return
            time.sleep(0.05)
        raise AssertionError(f"window {name!r} still shown after {timeout}s")

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", str(window))
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def name(self, window):
        return self.xdotool("getwindowname", str(window))

    def focus(self, window):
        self.xdotool("windowactivate", "--sync", str(window))
        self.xdotool("windowfocus", "--sync", str(window))

    def key(self, window, *keys):
        self.focus(window)
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, window, text):
        self.focus(window)
        self.xdotool("type", "--delay", "20", text)

    def click(self, window, x, y, times=1):
        """A click (or a double click) at x, y inside the window."""
        self.focus(window)
        self.xdotool("mousemove", "--window", str(window), str(x), str(y))
        self.xdotool("click", "--repeat", str(times), "--delay", "80", "1")

    def stacked(self):
        """Every visible window from the bottom of the stack up, as the
        server draws them over each other (the root's children in the
        order it keeps them); any that is not a child of the root after
        them."""
        x11 = xlib()
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError("cannot open " + self.display)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        order = []
        if x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
            order = [children[i] for i in range(count.value)]
            if children:
                x11.XFree(children)
        x11.XCloseDisplay(display)
        rank = {window: i for i, window in enumerate(order)}
        return sorted(self.shown(), key=lambda window: (rank.get(window, len(order)), window))

    def close(self, window):
        """Asks the window to close, as a window manager does."""
        x11 = xlib()

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError("cannot open " + self.display)
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        x11.XCloseDisplay(display)

    def _xwd(self, *target):
        raw = subprocess.run(["xwd", "-silent", *target, "-display", self.display], capture_output=True,
                             check=True, timeout=20).stdout
        return read_xwd(raw)

    def screenshot(self, path, window=None, own=False):
        """The screen (or one window's rectangle of it) as a PNG; the pixels
        as (width, height, rows of RGB bytes). Without a compositor neither
        the root window nor a window's own pixels show what the windows
        over it hold (Qt's dialogs are of another visual; a combo box's
        list came out black over the window it drops from), so the shot is
        laid from the windows' own pixels, from the bottom of the stack up:
        what a person sees there. own: the window's own pixels alone, for
        reading what it draws itself beneath a dialog."""
        if window is not None:
            width, height, rows = self._xwd("-id", str(window))
            left, top, _, _ = self.geometry(window)
            stack = [] if own else self.stacked()
            over = stack[stack.index(window) + 1:] if window in stack else []
        else:
            width, height, rows = self._xwd("-root")
            left, top, over = 0, 0, self.stacked()
        rows = [bytearray(row) for row in rows]
        for shown in over:
            try:
                x, y, _, _ = self.geometry(shown)
                w, h, own = self._xwd("-id", str(shown))
            except (subprocess.CalledProcessError, KeyError, ValueError):
                continue  # gone meanwhile
            x, y = x - left, y - top
            for dy in range(max(0, -y), min(h, height - y)):
                start, end = max(0, -x), min(w, width - x)
                if end > start:
                    rows[y + dy][3 * (x + start):3 * (x + end)] = own[dy][3 * start:3 * end]
        rows = [bytes(row) for row in rows]
        write_png(path, width, height, rows)
        return width, height, rows

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def xlib():
    """Xlib, with the calls used here declared."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"unexpected {bits_per_pixel} bits per pixel")
    step = bits_per_pixel // 8
    offset = header_size + 12 * ncolors
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + step * width]
        out = bytearray(3 * width)
        if byte_order == 0:  # LSB first: B G R (X)
            out[0::3] = line[2::step]
            out[1::3] = line[1::step]
            out[2::3] = line[0::step]
        else:  # (X) R G B
            out[0::3] = line[step - 3::step]
            out[1::3] = line[step - 2::step]
            out[2::3] = line[step - 1::step]
        rows.append(bytes(out))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def distinct_colours(rows, limit=64):
    """How many colours the image holds, counted up to limit."""
    seen = set()
    for row in rows[::3]:
        for i in range(0, len(row), 9):
            seen.add(row[i:i + 3])
            if len(seen) >= limit:
                return limit
    return len(seen)
