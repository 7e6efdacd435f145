#!/usr/bin/env python3
"""An engine for the remote file system's tests that ends operations
without telling it: it connects, answers the listing-style question with
"ls", and then a transfer that stops working without any event and without
its end notice, a print-working-directory that stops without ever telling a
directory, a listing with noise and a broken-off message before its line,
and listings that send their one line and stop without their exit message. It listens where the engine would and speaks the IPC
protocol through the independent codec."""
import os
import socket
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "testsupport", "ipcwire"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "testsupport", "engine"))
import ipcwire as W  # noqa: E402
from engine import arg, message, socket_path  # noqa: E402

path = socket_path(os.environ, os.getpid())
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
old = os.umask(0o177)
listener.bind(path)
os.umask(old)
listener.listen(1)
listener.settimeout(30)
conn, _ = listener.accept()
stream = conn.makefile("rb")
reader = W.Reader(lambda n: stream.read(n))


def respond(request, result=0, operation_id=None, **fields):
    head = request["head"]
    ids = {k: head[k] for k in ("term_id", "operation_id") if k in head}
    if request["name"] == "term_create":
        ids["term_id"] = 1
    if operation_id is not None:
        ids["operation_id"] = operation_id
    conn.sendall(W.encode_message(message("response", request["name"], head["seq"], result=result, **ids, **fields)))


def data(type_name, value, operation_id):
    conn.sendall(W.encode_data(type_name, arg(type_name, value, 1, operation_id)))


kinds = {}
next_id = 1
listings = 0
try:
    while True:
        m = W.read_any(reader)
        if m["kind"] == "response":
            continue
        name = m["name"]
        op = m["head"].get("operation_id", 0)
        if name.startswith("operation_create_"):
            kinds[next_id] = name[len("operation_create_"):]
            respond(m, operation_id=next_id)
            next_id += 1
        elif name == "operation_start":
            respond(m)
            if kinds.get(op) == "listraw":
                listings += 1
                if listings == 1:
                    data("Uint32", 0x01010000, op)
                    data("NTS", "ls\n", op)
                    data("Uint32", 0x01100000, op)
                elif listings == 2:
                    # A message of no known kind, a file-determined message
                    # broken off after its index, then a whole line and the
                    # exit message.
                    data("Uint32", 0x01020000, op)
                    data("Uint32", 0x01400000, op)
                    data("Uint32", 5, op)
                    data("Uint32", 0x01010000, op)
                    data("NTS", "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 two\n", op)
                    data("Uint32", 0x01100000, op)
                else:
                    data("Uint32", 0x01010000, op)
                    data("NTS", "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 one\n", op)
        elif name in ("operation_is_working", "term_connect_is_working", "term_is_working"):
            respond(m, working=0)
        elif name == "operation_get_result":
            # The listing and the transfer did well; the working directory
            # was never told.
            respond(m, exit_code=1 if kinds.get(op) == "pwd" else 0, reason=0x9001 if kinds.get(op) == "pwd" else 0)
        elif name == "term_connect_get_result":
            respond(m, reason=0)
        else:
            respond(m)
            if name == "proc_end":
                break
except (W.WireError, OSError, EOFError):
    pass
finally:
    try:
        os.unlink(path)
    except OSError:
        pass
