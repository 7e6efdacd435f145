#!/usr/bin/env python3
"""Draws the client's icons: simple 24x24 line drawings in one style (one
stroke colour, rounded joints, one accent colour), and the few raster images
(PNG, GIF, ICO) from the same shapes. Run it from anywhere; it rewrites the
files beside itself."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#2e4a62"
ACCENT = "#3c8dbc"
GOOD = "#3a9a4a"
BAD = "#c0392b"
WARN = "#e0a020"

def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" '
            f'fill="none" stroke="{INK}" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">'
            + body + '</svg>\n')

# Building blocks.
def page(): return '<path d="M6 3h8l4 4v14H6z"/><path d="M14 3v4h4"/>'
def folder(): return '<path d="M3 6h6l2 2h10v11H3z"/>'
def circle(cx=12, cy=12, r=9, fill="none", stroke=INK): return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}"/>'
def arrow_down(x=12, y1=4, y2=16, c=ACCENT): return f'<path d="M{x} {y1}v{y2-y1}M{x-5} {y2-5}l5 5 5-5" stroke="{c}"/>'
def arrow_up(x=12, y1=20, y2=8, c=ACCENT): return f'<path d="M{x} {y1}V{y2}M{x-5} {y2+5}l5-5 5 5" stroke="{c}"/>'
def plus(x=12, y=12, s=5, c=ACCENT): return f'<path d="M{x-s} {y}h{2*s}M{x} {y-s}v{2*s}" stroke="{c}"/>'
def cross(x=12, y=12, s=5, c=BAD): return f'<path d="M{x-s} {y-s}l{2*s} {2*s}M{x+s} {y-s}l-{2*s} {2*s}" stroke="{c}"/>'
def check(c=GOOD): return f'<path d="M5 12l5 5 9-10" stroke="{c}"/>'
def key(): return '<circle cx="8" cy="12" r="4"/><path d="M12 12h9M18 12v3M21 12v2"/>'
def lock(open_=False):
    shackle = '<path d="M8 11V7a4 4 0 0 1 8 0' + ('' if open_ else 'v4') + '"/>'
    return shackle + '<rect x="5" y="11" width="14" height="10" rx="2"/>'
def server(): return '<rect x="4" y="3" width="16" height="7" rx="1"/><rect x="4" y="14" width="16" height="7" rx="1"/><path d="M7 6.5h2M7 17.5h2"/>'
def gauge(angle_deg, label):
    a = math.radians(angle_deg)
    x = 12 + 7 * math.cos(a)
    y = 15 - 7 * math.sin(a)
    return (f'<path d="M3 15a9 9 0 0 1 18 0"/><path d="M12 15L{x:.1f} {y:.1f}" stroke="{ACCENT}"/>'
            f'<circle cx="12" cy="15" r="1.2" fill="{INK}"/>'
            f'<text x="12" y="22.5" font-family="sans-serif" font-size="6" text-anchor="middle" '
            f'fill="{INK}" stroke="none">{label}</text>')

ICONS = {
    "Add": plus(s=7),
    "Application": '<rect x="2" y="4" width="20" height="16" rx="2"/><path d="M2 8h20"/>' + arrow_up(8, 18, 11) + arrow_down(16, 11, 18),
    "Brand": circle(r=9) + '<path d="M7 15l3-6 2 4 2-4 3 6" stroke="' + ACCENT + '"/>',
    "Canceled": circle(r=9) + '<path d="M6 18L18 6" stroke="' + BAD + '"/>',
    "CheckForUpdate": '<path d="M20 12a8 8 0 1 1-3-6.2"/><path d="M20 4v5h-5"/>' + arrow_down(12, 8, 15),
    "Close": cross(s=6, c=INK),
    "CloseSessTab": '<rect x="3" y="6" width="18" height="13" rx="1"/><path d="M3 10h18"/>' + cross(12, 14.5, 2.5, INK),
    "CloneSite": server() + '<rect x="14" y="12" width="8" height="10" rx="1" fill="#ffffff"/>',
    "Configuration": circle(r=3) + '<path d="M12 2v4M12 18v4M2 12h4M18 12h4M4.9 4.9l2.8 2.8M16.3 16.3l2.8 2.8M4.9 19.1l2.8-2.8M16.3 7.7l2.8-2.8"/>',
    "Copy": '<rect x="8" y="8" width="12" height="13" rx="1"/><path d="M16 8V4H4v13h4"/>',
    "Delete": '<path d="M4 6h16M9 6V3h6v3M6 6l1 15h10l1-15"/><path d="M10 10v7M14 10v7"/>',
    "Documentation": '<path d="M4 4h7a2 2 0 0 1 1 1v15a2 2 0 0 0-1-1H4zM20 4h-7a2 2 0 0 0-1 1v15a2 2 0 0 1 1-1h7z"/>',
    "Done": circle(r=9) + check(),
    "Download": arrow_down(12, 3, 15) + '<path d="M4 20h16"/>',
    "Edit": '<path d="M4 20l1-5L16 4l4 4L9 19z"/><path d="M14 6l4 4"/>',
    "EditFavorites": '<path d="M12 3l2.6 5.4 5.9.8-4.3 4.1 1 5.8L12 16.3 6.8 19.1l1-5.8L3.5 9.2l5.9-.8z"/>' + '<path d="M15 21l6-6" stroke="' + ACCENT + '"/>',
    "EditFile": page() + '<path d="M9 17l1-3 5-5 2 2-5 5z" stroke="' + ACCENT + '"/>',
    "EndSite": server() + cross(18, 18, 3),
    "Exit": '<path d="M10 4H4v16h6"/><path d="M9 12h11M16 8l4 4-4 4" stroke="' + ACCENT + '"/>',
    "Export": '<path d="M4 14v6h16v-6"/>' + arrow_up(12, 16, 4),
    "Eye": '<path d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z"/>' + circle(r=3),
    "EyeInvisible": '<path d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z"/>' + circle(r=3) + '<path d="M4 20L20 4" stroke="' + BAD + '"/>',
    "FOpen": '<path d="M3 6h6l2 2h8v3"/><path d="M3 6v13h15l4-8H7z"/>',
    "Fatal": circle(r=9, fill=BAD, stroke=BAD) + cross(s=4, c="#ffffff"),
    "File": page(),
    "Folder": folder(),
    "Help": circle(r=9) + '<path d="M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7v.5"/><circle cx="12" cy="17.5" r=".8" fill="' + INK + '"/>',
    "Home": '<path d="M3 11l9-8 9 8"/><path d="M5 10v10h14V10"/><path d="M10 20v-6h4v6"/>',
    "Import": '<path d="M4 14v6h16v-6"/>' + arrow_down(12, 3, 15),
    "Information": circle(r=9) + '<path d="M12 11v6"/><circle cx="12" cy="7.5" r=".8" fill="' + INK + '"/>',
    "Key": key(),
    "KeyLocked": '<circle cx="7" cy="9" r="3.5"/><path d="M10.5 9H17M15 9v2"/>' + '<rect x="12" y="14" width="9" height="7" rx="1" stroke="' + ACCENT + '"/><path d="M14 14v-2a2.5 2.5 0 0 1 5 0v2" stroke="' + ACCENT + '"/>',
    "Keys": '<circle cx="7" cy="8" r="3"/><path d="M10 8h9M16 8v2"/><circle cx="7" cy="16" r="3"/><path d="M10 16h9M16 16v2"/>',
    "Lock": lock(),
    "Login": '<path d="M14 4h6v16h-6"/><path d="M3 12h11M10 8l4 4-4 4" stroke="' + ACCENT + '"/>',
    "Logout": '<path d="M10 4H4v16h6"/><path d="M9 12h11M16 8l4 4-4 4" stroke="' + BAD + '"/>',
    "MoveDown": arrow_down(12, 4, 20),
    "MoveUp": arrow_up(12, 20, 4),
    "NewFavoriteFolder": folder() + '<path d="M15 10.5l1 2.1 2.3.3-1.7 1.6.4 2.3-2-1.1-2 1.1.4-2.3-1.7-1.6 2.3-.3z" stroke="' + ACCENT + '"/>',
    "NewFolder": folder() + plus(12, 13.5, 3.5),
    "NewLink": '<path d="M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1"/><path d="M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1"/>',
    "NewSession": '<rect x="3" y="5" width="18" height="14" rx="1"/><path d="M3 9h18"/>' + plus(12, 14, 3),
    "NewSite": server() + plus(18, 17.5, 3),
    "Normal": circle(r=9) + '<circle cx="12" cy="12" r="3" fill="' + ACCENT + '" stroke="' + ACCENT + '"/>',
    "Notice": '<path d="M6 17V11a6 6 0 0 1 12 0v6l2 2H4z"/><path d="M10 21h4"/>',
    "Off": '<path d="M12 3v8"/><path d="M7 6a8 8 0 1 0 10 0"/>',
    "Properties": '<path d="M4 6h16M4 12h16M4 18h16"/><circle cx="8" cy="6" r="1.5" fill="#ffffff"/><circle cx="15" cy="12" r="1.5" fill="#ffffff"/><circle cx="10" cy="18" r="1.5" fill="#ffffff"/>',
    "Refresh": '<path d="M20 12a8 8 0 1 1-3-6.2"/><path d="M20 4v5h-5" stroke="' + ACCENT + '"/>',
    "Rename": '<rect x="3" y="8" width="18" height="8" rx="1"/><path d="M14 5v14M12 5h4M12 19h4" stroke="' + ACCENT + '"/>',
    "ResolveLinks": '<path d="M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7"/><path d="M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7"/>' + check(),
    "ResumeTransfer": circle(r=9) + '<path d="M10 8l6 4-6 4z" fill="' + ACCENT + '" stroke="' + ACCENT + '"/>',
    "SecureByApp": lock() + '<circle cx="12" cy="16" r="1.5" fill="' + ACCENT + '" stroke="' + ACCENT + '"/>',
    "SecureByTLS": '<path d="M12 2l8 3v6c0 5-3.5 9-8 11-4.5-2-8-6-8-11V5z"/>' + check(),
    "ShortCutEmblem": '<rect x="3" y="3" width="18" height="18" rx="2"/><path d="M9 15l6-6M10 9h5v5" stroke="' + ACCENT + '"/>',
    "ShortCutEmblemDead": '<rect x="3" y="3" width="18" height="18" rx="2"/><path d="M9 15l6-6M10 9h5v5" stroke="' + ACCENT + '"/>' + cross(s=7),
    "Site": server(),
    "SiteManager": server() + '<circle cx="18" cy="17.5" r="2.5" fill="#ffffff" stroke="' + ACCENT + '"/>',
    "SiteSecure": server() + '<path d="M15 18l2 2 4-4" stroke="' + GOOD + '"/>',
    "SiteSuspended": server() + '<path d="M16 15v5M20 15v5" stroke="' + WARN + '"/>',
    "SiteUnsecure": server() + '<path d="M18 14v3M18 20v.5" stroke="' + BAD + '"/>',
    "SpeedMeter": gauge(120, ""),
    "SuspendSite": server() + '<path d="M16 15v5M20 15v5" stroke="' + ACCENT + '"/>',
    "SuspendTransfer": circle(r=9) + '<path d="M10 8v8M14 8v8" stroke="' + ACCENT + '"/>',
    "Synchronize": '<path d="M4 10a8 8 0 0 1 14-4l2 2"/><path d="M20 4v4h-4"/><path d="M20 14a8 8 0 0 1-14 4l-2-2"/><path d="M4 20v-4h4"/>',
    "ToAnyFolder": folder() + '<path d="M9 14h7M13 11l3 3-3 3" stroke="' + ACCENT + '"/>',
    "ToDesktop": '<rect x="3" y="4" width="18" height="12" rx="1"/><path d="M9 20h6M12 16v4"/>',
    "ToFavorites": '<path d="M12 3l2.6 5.4 5.9.8-4.3 4.1 1 5.8L12 16.3 6.8 19.1l1-5.8L3.5 9.2l5.9-.8z"/>',
    "ToParentFolder": folder() + '<path d="M12 17v-6M9 13l3-3 3 3" stroke="' + ACCENT + '"/>',
    "TransferQueue": '<path d="M4 6h10M4 12h10M4 18h10"/>' + arrow_down(19, 5, 19),
    "Unlock": lock(open_=True),
    "Upload": arrow_up(12, 15, 3) + '<path d="M4 20h16"/>',
    "Warning": f'<path d="M12 3l10 18H2z" stroke="{WARN}"/><path d="M12 10v5"/><circle cx="12" cy="18" r=".8" fill="{INK}"/>',
    "0bps": gauge(180, "0"),
}
# The speed figures: the needle's place tells low, middle or high of a range.
for rate in ("10M", "100M", "1G", "10G", "100G"):
    for level, angle in (("low", 150), ("middle", 90), ("high", 30)):
        ICONS[f"{rate}_{level}"] = gauge(angle, rate)

# Raster images: the same shapes drawn into pixels.
def canvas(n):
    return [[(0, 0, 0, 0)] * n for _ in range(n)]

def hex_rgb(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))

def disc(px, cx, cy, r, colour, width=None):
    n = len(px)
    for y in range(n):
        for x in range(n):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            inside = d <= r if width is None else abs(d - r) <= width / 2
            if inside:
                px[y][x] = hex_rgb(colour) + (255,)

def line(px, x0, y0, x1, y1, colour, width):
    n = len(px)
    for y in range(n):
        for x in range(n):
            qx, qy = x + 0.5, y + 0.5
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((qx - x0) * dx + (qy - y0) * dy) / (dx * dx + dy * dy)))
            if math.hypot(qx - x0 - t * dx, qy - y0 - t * dy) <= width / 2:
                px[y][x] = hex_rgb(colour) + (255,)

def png(px):
    n = len(px)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def gif(frames, palette):
    """An animated GIF of index frames; codes are written uncompressed (a
    clear code before the table grows), which every reader accepts."""
    n = len(frames[0])
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", n, n, 0xF1, 0, 0))
    for c in palette + [(0, 0, 0)] * (4 - len(palette)):
        out += bytes(c)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        out += b"\x21\xf9\x04\x09\x08\x00\x00\x00"  # 80 ms, transparent index 0
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, n, n, 0)
        min_code = 2
        clear, end = 1 << min_code, (1 << min_code) + 1
        bits, acc, nbits, data = min_code + 1, 0, 0, bytearray()
        def put(code):
            nonlocal acc, nbits
            acc |= code << nbits
            nbits += bits
            while nbits >= 8:
                data.append(acc & 0xFF)
                acc >>= 8
                nbits -= 8
        pixels = [v for row in frame for v in row]
        for i, v in enumerate(pixels):
            if i % 2 == 0:
                put(clear)
            put(v)
        put(end)
        if nbits:
            data.append(acc & 0xFF)
        out += bytes([min_code])
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3b"
    return bytes(out)

def ico(png_bytes, n):
    return (struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(png_bytes), 22)
            + png_bytes)

def application_pixels(n):
    px = canvas(n)
    s = n / 24.0
    for (x0, y0, x1, y1) in ((2, 4, 22, 4), (22, 4, 22, 20), (22, 20, 2, 20), (2, 20, 2, 4), (2, 8, 22, 8)):
        line(px, x0 * s, y0 * s, x1 * s, y1 * s, INK, 1.8 * s)
    line(px, 8 * s, 18 * s, 8 * s, 11 * s, ACCENT, 1.8 * s)
    line(px, 5 * s, 14 * s, 8 * s, 11 * s, ACCENT, 1.8 * s)
    line(px, 11 * s, 14 * s, 8 * s, 11 * s, ACCENT, 1.8 * s)
    line(px, 16 * s, 11 * s, 16 * s, 18 * s, ACCENT, 1.8 * s)
    line(px, 13 * s, 15 * s, 16 * s, 18 * s, ACCENT, 1.8 * s)
    line(px, 19 * s, 15 * s, 16 * s, 18 * s, ACCENT, 1.8 * s)
    return px

def main():
    for name, body in ICONS.items():
        with open(os.path.join(HERE, name + ".svg"), "w") as f:
            f.write(svg(body))
    n = 24
    px = canvas(n); disc(px, 12, 12, 7, GOOD)
    open(os.path.join(HERE, "Connected.png"), "wb").write(png(px))
    px = canvas(n); disc(px, 12, 12, 7, "#9aa5ae", width=2); line(px, 7, 17, 17, 7, "#9aa5ae", 2)
    open(os.path.join(HERE, "Disconnected.png"), "wb").write(png(px))
    px = canvas(n)
    for (x0, y0, x1, y1) in ((6, 3, 18, 3), (6, 21, 18, 21), (7, 3, 17, 21), (17, 3, 7, 21)):
        line(px, x0, y0, x1, y1, INK, 1.8)
    open(os.path.join(HERE, "Load.png"), "wb").write(png(px))
    px = canvas(n); disc(px, 10, 10, 6, INK, width=1.8); line(px, 14.5, 14.5, 20, 20, ACCENT, 2.4)
    open(os.path.join(HERE, "ShowSiteDetail.png"), "wb").write(png(px))
    open(os.path.join(HERE, "Application.ico"), "wb").write(ico(png(application_pixels(32)), 32))
    # The spinner: eight dots, the bright one going round.
    frames = []
    for k in range(8):
        frame = [[0] * n for _ in range(n)]
        for i in range(8):
            a = 2 * math.pi * i / 8
            cx, cy = 12 + 7 * math.cos(a), 12 + 7 * math.sin(a)
            for y in range(n):
                for x in range(n):
                    if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= 2:
                        frame[y][x] = 2 if i == k else 1
        frames.append(frame)
    open(os.path.join(HERE, "Spinner.gif"), "wb").write(gif(frames, [(255, 255, 255), (0xb8, 0xc7, 0xd3), hex_rgb(ACCENT)]))

if __name__ == "__main__":
    main()
