"""A system tray for a private X server, as a desktop panel offers one: it
owns the selection "_NET_SYSTEM_TRAY_S0", announces itself to the root
window and docks every icon that asks (the freedesktop system tray
protocol), side by side in its own window at the screen's top right corner,
ICON pixels square. Run as a program with DISPLAY set; it prints "ready"
once icons can dock and "docked <window>" for each, and runs until killed.

Usage: DISPLAY=:n python3 xtray.py <screen width>"""
import ctypes
import ctypes.util
import sys

ICON = 24
CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
REQUEST_DOCK = 0


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def library():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    signatures = {
        "XOpenDisplay": (ctypes.c_void_p, [ctypes.c_char_p]),
        "XDefaultRootWindow": (ctypes.c_ulong, [ctypes.c_void_p]),
        "XInternAtom": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]),
        "XCreateSimpleWindow": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                 ctypes.c_ulong]),
        "XMapWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        "XSetSelectionOwner": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]),
        "XGetSelectionOwner": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong]),
        "XSendEvent": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                      ctypes.c_void_p]),
        "XNextEvent": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p]),
        "XReparentWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                           ctypes.c_int]),
        "XResizeWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]),
        "XMoveResizeWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                             ctypes.c_uint, ctypes.c_uint]),
        "XFlush": (ctypes.c_int, [ctypes.c_void_p]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(x11, name)
        function.restype = result
        function.argtypes = arguments
    return x11


def main():
    screen_width = int(sys.argv[1])
    x11 = library()
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    root = x11.XDefaultRootWindow(display)
    selection = x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)
    opcode = x11.XInternAtom(display, b"_NET_SYSTEM_TRAY_OPCODE", 0)
    tray = x11.XCreateSimpleWindow(display, root, screen_width - ICON, 0, ICON, ICON, 0, 0, 0x606060)
    x11.XMapWindow(display, tray)
    x11.XSetSelectionOwner(display, selection, tray, 0)
    if x11.XGetSelectionOwner(display, selection) != tray:
        sys.exit("another tray owns the selection")
    announce = ClientMessage()
    announce.type = CLIENT_MESSAGE
    announce.window = root
    announce.message_type = x11.XInternAtom(display, b"MANAGER", 0)
    announce.format = 32
    announce.data[0] = 0
    announce.data[1] = selection
    announce.data[2] = tray
    x11.XSendEvent(display, root, 0, STRUCTURE_NOTIFY_MASK, ctypes.byref(announce))
    x11.XFlush(display)
    print("ready", flush=True)

    docked = 0
    event = ClientMessage()
    while True:
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type != CLIENT_MESSAGE or event.message_type != opcode or event.data[1] != REQUEST_DOCK:
            continue
        icon = event.data[2]
        docked += 1
        # The tray grows to the left, one square for each icon.
        x11.XMoveResizeWindow(display, tray, screen_width - ICON * docked, 0, ICON * docked, ICON)
        x11.XReparentWindow(display, icon, tray, ICON * (docked - 1), 0)
        x11.XResizeWindow(display, icon, ICON, ICON)
        x11.XMapWindow(display, icon)
        x11.XFlush(display)
        print(f"docked {icon}", flush=True)


if __name__ == "__main__":
    main()
