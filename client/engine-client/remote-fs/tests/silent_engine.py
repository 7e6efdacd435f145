#!/usr/bin/env python3
"""An engine for the remote file system's tests that ends operations
without telling it: it connects, answers the listing-style question with
"ls", and then a transfer that stops working without any event and without
its end notice, a print-working-directory that stops without ever telling a
directory, a listing with noise and a broken-off message before its line,
listings that send their one line and stop without their exit message, and
a failed listing of a folder named "late" whose error line comes only
when the client asks whether it still works, right before the answer that it
does not. It listens where the engine would and speaks the IPC
protocol through the independent codec."""
from scripted_engine import data, lines, serve

listings = 0


def kind(create):
    return create["name"][len("operation_create_"):] if create is not None else None


def late(create):
    if kind(create) != "listraw":
        return False
    paths = create["fields"]["paths"]["value"]["items"]
    return bool(paths) and paths[0].endswith("/late")


def on_start(op, create):
    global listings
    if kind(create) != "listraw" or late(create):
        return
    listings += 1
    if listings == 1:
        data("Uint32", 0x01010000, op)
        data("NTS", "ls\n", op)
        data("Uint32", 0x01100000, op)
    elif listings == 2:
        # A message of no known kind, a file-determined message broken off
        # after its index, then a whole line and the exit message.
        data("Uint32", 0x01020000, op)
        data("Uint32", 0x01400000, op)
        data("Uint32", 5, op)
        data("Uint32", 0x01010000, op)
        data("NTS", "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 two\n", op)
        data("Uint32", 0x01100000, op)
    else:
        data("Uint32", 0x01010000, op)
        data("NTS", "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 one\n", op)


told_late = set()


def on_is_working(op, create):
    if late(create) and op not in told_late:
        told_late.add(op)
        lines(op, ["ls: cannot access '/remote/late': No such file or directory"], 2)


def result_of(create):
    if kind(create) == "pwd":
        return 1, 0x9001
    return (1, 0) if late(create) else (0, 0)


# The listing and the transfer did well; the working directory was never
# told.
serve(on_start, result_of, on_is_working=on_is_working)
