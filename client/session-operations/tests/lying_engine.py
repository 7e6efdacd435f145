#!/usr/bin/env python3
"""An engine that lies about a download's bytes: it connects, answers the
listing-style question with "ls", and a transfer accepts and starts one
file of 200 MiB, counts 100 MiB written, then 53 GiB, then 100 MiB, ends
the file, lists the total of 200 MiB and completes. It listens where the
engine would and speaks the IPC protocol through the independent codec."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "engine-client", "remote-fs",
                                "tests"))
from scripted_engine import data, lines, serve  # noqa: E402

MiB = 1 << 20
SIZE = 200 * MiB


def on_start(op, create):
    kind = create["name"][len("operation_create_"):] if create is not None else None
    if kind == "listraw":
        lines(op, ["ls"])
        return
    if kind != "transfer":
        return
    # The download's notices: 0x15 of the whole operation, 0x05 of a file.
    for value in (("Uint32", 0x15800000), ("Uint64", SIZE), ("Uint64", SIZE), ("Uint64", 1), ("NTS", "big.bin"),
                  ("Uint32", 0x05800000), ("NTS", "big.bin"), ("Uint64", SIZE)):
        data(*value, op)
    for count in (100 * MiB, 53 * 1024 * MiB, 100 * MiB):
        data("Uint32", 0x05200000, op)
        data("Uint64", count, op)
    for value in (("Uint32", 0x05400000), ("NTS", "big.bin"), ("Uint32", 0x15080000), ("Uint64", SIZE),
                  ("Uint64", SIZE), ("Uint32", 0x05080000)):
        data(*value, op)


serve(on_start)
