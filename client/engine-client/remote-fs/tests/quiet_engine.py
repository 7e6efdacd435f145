#!/usr/bin/env python3
"""An engine for the remote file system's tests whose operations stay
quiet: it connects and answers the listing-style question with "ls"; every
later listing sends its first line at its start, and it and every change of
the working directory then work on without news for a second. Asked
whether it still works after that, a listing sends its last line, named
after how often the client asked meanwhile, and its exit message; a
change of the working directory keeps the count for the next printing of
the working directory, which tells "/asked-" and the count. Then each
answers that it stopped. A transfer works on without news until it is
aborted; once the client's pauses between two questions have grown to
their longest, its answer that it still works follows the record-path
notice "quiet". The abort is answered with the notice "aborted-at" and the
monotonic time the abort came, and the transfer stops. It listens where the engine would and speaks the IPC protocol
through the independent codec."""
import time

from scripted_engine import data, lines, serve

QUIET_SECONDS = 1.0
LINE = "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 %s"
# Per quiet operation: when it started, and how often the client asked.
quiet = {}
# The question after which the client's pause is its longest (1 ms doubled
# at each answer up to 128 ms), and the transfers aborted.
QUIET_AFTER = 8
aborted = set()
detected = False
last_asked = 0


def kind(create):
    return create["name"][len("operation_create_"):] if create is not None else None


def on_start(op, create):
    global detected
    if kind(create) == "pwd":
        data("Uint32", 0x02000000, op)
        data("NTS", "/asked-%d" % last_asked, op)
    elif kind(create) == "listraw" and not detected:
        detected = True
        lines(op, ["ls"])
    elif kind(create) in ("listraw", "cwd", "transfer"):
        quiet[op] = [time.monotonic(), 0]
        if kind(create) == "listraw":
            data("Uint32", 0x01010000, op)
            data("NTS", LINE % "first" + "\n", op)


def working(op, create):
    global last_asked
    started = quiet.get(op)
    if started is None:
        return False
    started[1] += 1
    if kind(create) == "transfer":
        return transfer_working(op, create, started[1])
    if time.monotonic() - started[0] < QUIET_SECONDS:
        return True
    del quiet[op]
    if kind(create) == "listraw":
        lines(op, [LINE % ("asked-%d" % started[1])])
    else:
        last_asked = started[1]
    return False


def notice(op, text):
    data("Uint32", 0x14040000, op)
    data("NTS", text, op)


def transfer_working(op, create, asked):
    # A transfer the client never aborts stops after a while all the same.
    if op in aborted or time.monotonic() - quiet[op][0] > 10 * QUIET_SECONDS:
        del quiet[op]
        return False
    if asked == QUIET_AFTER:
        notice(op, "quiet")
    return True


def on_abort(op, create, at):
    if kind(create) == "transfer" and op in quiet:
        aborted.add(op)
        notice(op, "aborted-at %.6f" % at)


serve(on_start, working=working, on_abort=on_abort)
