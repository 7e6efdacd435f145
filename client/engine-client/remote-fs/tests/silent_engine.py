#!/usr/bin/env python3
"""An engine for the remote file system's tests that ends operations
without telling it: it connects, answers the listing-style question with
"ls", and then a transfer that stops working without any event and without
its end notice, a print-working-directory that stops without ever telling a
directory, a listing with noise and a broken-off message before its line,
and listings that send their one line and stop without their exit message. It listens where the engine would and speaks the IPC
protocol through the independent codec."""
from scripted_engine import data, serve

listings = 0


def kind(create):
    return create["name"][len("operation_create_"):] if create is not None else None


def on_start(op, create):
    global listings
    if kind(create) != "listraw":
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


# The listing and the transfer did well; the working directory was never
# told.
serve(on_start, lambda create: (1, 0x9001) if kind(create) == "pwd" else (0, 0))
