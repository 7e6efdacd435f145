#!/usr/bin/env python3
"""An engine for the remote file system's tests whose listings stay quiet:
it connects and answers the listing-style question with "ls"; every later
listing sends its first line at its start, then works on without news for
a second. Asked whether it still works after that, it sends its last line,
named after how often the client asked meanwhile, and its exit message,
then answers that it stopped. It listens where the engine would and speaks
the IPC protocol through the independent codec."""
import time

from scripted_engine import data, lines, serve

QUIET_SECONDS = 1.0
LINE = "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 %s"
# Per quiet listing: when it started, and how often the client asked.
quiet = {}
detected = False


def on_start(op, create):
    global detected
    if create is None or create["name"] != "operation_create_listraw":
        return
    if not detected:
        detected = True
        lines(op, ["ls"])
        return
    quiet[op] = [time.monotonic(), 0]
    data("Uint32", 0x01010000, op)
    data("NTS", LINE % "first" + "\n", op)


def working(op, create):
    listing = quiet.get(op)
    if listing is None:
        return False
    listing[1] += 1
    if time.monotonic() - listing[0] < QUIET_SECONDS:
        return True
    del quiet[op]
    lines(op, [LINE % ("asked-%d" % listing[1])])
    return False


serve(on_start, working=working)
