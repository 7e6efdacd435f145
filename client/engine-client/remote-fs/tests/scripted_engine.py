"""What the scripted engines of the remote file system's tests share: the
socket where the engine would listen (mode 0600), the one connection of
the client, and answers and data messages through the independent IPC
codec."""
import contextlib
import os
import socket
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "testsupport", "ipcwire"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "testsupport", "engine"))
import ipcwire as W  # noqa: E402,F401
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


def lines(operation_id, texts, exit_code=0):
    """A listing's lines, then its exit message."""
    for text in texts:
        data("Uint32", 0x01010000, operation_id)
        data("NTS", text + "\n", operation_id)
    data("Uint32", 0x01100000 | exit_code, operation_id)


def serve(on_start, result_of=lambda create: (0, 0), on_create=lambda create: None,
          start_result=lambda create: 0, on_is_working=lambda op, create: None,
          working=lambda op, create: False, on_abort=lambda op, create, at: None):
    """Answers the client until process-end: the connect at once, every
    operation-create with a new operation id, every operation as stopped
    unless working(operation id, its create request) says, when asked, that
    it still works. on_start(operation id, its create request) follows each
    operation-start's answer, whose result start_result(create request)
    gives; on_is_working(operation id, its create request) comes before each
    answer that an operation is not working; result_of(create request) gives
    an operation's exit code and reason; on_abort(operation id, its create
    request, when it came on the monotonic clock) follows the answer to an
    abort."""
    creates = {}
    try:
        while True:
            m = W.read_any(reader)
            if m["kind"] == "response":
                continue
            name = m["name"]
            op = m["head"].get("operation_id", 0)
            if name.startswith("operation_create_"):
                on_create(m)
                creates[len(creates) + 1] = m
                respond(m, operation_id=len(creates))
            elif name == "operation_start":
                respond(m, result=start_result(creates.get(op)))
                on_start(op, creates.get(op))
            elif name in ("operation_is_working", "term_connect_is_working", "term_is_working"):
                busy = name == "operation_is_working" and working(op, creates.get(op))
                if name == "operation_is_working" and not busy:
                    on_is_working(op, creates.get(op))
                respond(m, working=1 if busy else 0)
            elif name == "operation_get_result":
                exit_code, reason = result_of(creates.get(op))
                respond(m, exit_code=exit_code, reason=reason)
            elif name == "term_connect_get_result":
                respond(m, reason=0)
            else:
                at = time.monotonic()
                respond(m)
                if name in ("operation_abort", "operation_on_abort"):
                    on_abort(op, creates.get(op), at)
                if name == "proc_end":
                    break
    except (W.WireError, OSError, EOFError):
        pass
    finally:
        with contextlib.suppress(OSError):
            os.unlink(path)
