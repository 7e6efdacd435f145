#!/usr/bin/env python3
"""A hostile or broken engine for the engine client's tests: it listens
where the engine would (the folder the client hands over, ".zyrtp." and its
pid, mode 0600), speaks the IPC protocol through the independent codec and
misbehaves as the word in "$XDG_RUNTIME_DIR/fake-engine.mode" says."""
import json
import os
import socket
import struct
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testsupport", "ipcwire"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testsupport", "engine"))
import ipcwire as W  # noqa: E402
from engine import arg, message, socket_path  # noqa: E402

RUNTIME = os.environ["XDG_RUNTIME_DIR"]
with open(os.path.join(RUNTIME, "fake-engine.mode")) as f:
    MODE = f.read().strip()

if MODE == "no-socket":
    time.sleep(60)
    sys.exit(1)

path = socket_path(os.environ, os.getpid())
if MODE == "other-process" and os.fork() != 0:
    # The socket is another process's: the client must not talk to it.
    time.sleep(60)
    sys.exit(1)
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
old = os.umask(0o177)
listener.bind(path)
os.umask(old)
listener.listen(1)
listener.settimeout(5 if MODE == "other-process" else 30)
conn, _ = listener.accept()
stream = conn.makefile("rb")
reader = W.Reader(lambda n: stream.read(n))


# A late answer goes out from a timer's thread.
sending = threading.Lock()


def send(data):
    with sending:
        conn.sendall(data)


def respond(request, result=0, **fields):
    head = request["head"]
    ids = {k: head[k] for k in ("term_id", "operation_id") if k in head}
    if request["name"] == "term_create":
        ids["term_id"] = 1
    send(W.encode_message(message("response", request["name"], head["seq"], result=result, **ids, **fields)))


def data(type_name, value, term_id=1, operation_id=0):
    send(W.encode_data(type_name, arg(type_name, value, term_id, operation_id)))


def question(name, seq, **fields):
    send(W.encode_message(message("request", name, seq, term_id=1, **fields)))


def finish(handle=None):
    """Plays the engine's end: close answered, then process-end, then gone.
    A request that handle takes (it returns True) is left to it."""
    while True:
        m = W.read_any(reader)
        if m["kind"] == "response" or (handle is not None and handle(m)):
            continue
        respond(m, **({"working": 0} if m["name"] in ("term_connect_is_working", "term_is_working") else {}))
        if m["name"] == "proc_end":
            break


def connect_at_once(create):
    """Answers terminal-create, connect-start, one is-working (no longer)
    and the result (connected)."""
    respond(create)
    respond(W.read_any(reader))
    respond(W.read_any(reader), working=0)
    respond(W.read_any(reader), reason=0)


try:
    begin = W.read_any(reader)
    if MODE == "trickles-begin":
        # The answer to process-begin a byte at a time, each well within a
        # read's patience, the whole far beyond the start's.
        head = begin["head"]
        for byte in W.encode_message(message("response", "proc_begin", head["seq"])):
            send(bytes([byte]))
            time.sleep(0.5)
        time.sleep(60)
    # The answer to process-begin refused, of another family, or of the
    # process family's other group.
    wrong_begin = {"begin-refused": ("proc_begin", 1), "begin-other-family": ("term_create", 0),
                   "begin-other-group": ("proc_end", 0)}
    if MODE in wrong_begin:
        name, result = wrong_begin[MODE]
        send(W.encode_message(message("response", name, begin["head"]["seq"], result=result)))
        time.sleep(60)
    respond(begin)
    if MODE == "create-refused":
        respond(W.read_any(reader), result=1)
        finish()
    if MODE == "dies-in-terminal-create":
        W.read_any(reader)
        os._exit(3)
    create = W.read_any(reader)
    if MODE == "never-answers":
        time.sleep(60)
    elif MODE == "wrong-sequence":
        create["head"]["seq"] = (create["head"]["seq"] + 5) % 0xFFFE
        respond(create)
        time.sleep(60)
    elif MODE == "unknown-command":
        w = W.Writer()
        w.begin(W.REQUEST)
        w.fixed(W.UINT32, 0x01990000)
        w.fixed(W.UINT16, 1)
        w.end()
        send(bytes(w.out))
        time.sleep(60)
    elif MODE == "length-past-the-end":
        # A text that claims far more than is ever sent, then silence.
        send(bytes([W.DATA, W.CONSTRUCTED]))
        w = W.Writer()
        w.fixed(W.UINT16, 1)
        w.fixed(W.UINT16, 0)
        w.fixed(W.UINT32, W.DATA_TYPES["NTS"])
        w.fixed(W.BOOL, 0)
        send(bytes(w.out) + bytes([W.NTS, W.PRIMITIVE]) + struct.pack("<H", 0xFFF0) + b"short")
        time.sleep(0.2)
        os._exit(4)
    elif MODE == "noisy":
        respond(create)
        start = W.read_any(reader)
        # Unknown signal codes, data for operations nobody created, a
        # listing of zero entries (an empty text), a notification broken
        # off, then two questions at once.
        data("Uint32", 0x7A7A0000)
        data("Uint32", 0x03400000)
        data("NTS", "", operation_id=7)
        data("Uint64", 5, operation_id=7)
        data("Uint32", 0x03800000)
        data("NTS", "resolved")
        question("term_confirm_user", 901, hostname="h")
        question("term_confirm_passphrase", 902, hostname="h", username="u", prompt_message="p",
                 pre_prompt_message="")
        answers = [W.read_any(reader), W.read_any(reader)]
        with open(os.path.join(RUNTIME, "fake-engine.answers"), "w") as out:
            for a in answers:
                out.write("%s %d\n" % (a["name"], a["head"]["seq"]))
        respond(start)
        is_working = W.read_any(reader)
        respond(is_working, working=0)
        result = W.read_any(reader)
        respond(result, reason=0)
        finish()
    elif MODE == "speed-limit":
        # Connected at once; every speed-limit request is written down as
        # "term_id send.unset send recv.unset recv", and the fourth is
        # refused as for a terminal the engine does not know.
        connect_at_once(create)
        limits = []

        def take_limit(m):
            if m["name"] != "term_modify_bwlimit":
                return False
            f = m["fields"]
            limits.append("%d %d %d %d %d" % (m["head"]["term_id"], f["send_limit"]["unset"], f["send_limit"]["value"],
                                              f["recv_limit"]["unset"], f["recv_limit"]["value"]))
            with open(os.path.join(RUNTIME, "fake-engine.limits"), "w") as out:
                out.write("".join(line + "\n" for line in limits))
            respond(m, result=2 if len(limits) == 4 else 0)
            return True

        finish(take_limit)
    elif MODE == "negotiated":
        # While the connect starts: the connection negotiated with one
        # cipher, then the session negotiated with another and the server
        # key; then connected.
        respond(create)
        start = W.read_any(reader)
        data("Uint32", 0x03040000)
        data("Uint16", 22)
        data("Uint32", 0)
        data("NTS", "h")
        data("NTS", "TLS_FIRST")
        data("NTS", "first cipher")
        data("Uint32", 0x03080000)
        data("Uint16", 0)
        data("NTS", "SECOND")
        data("NTS", "SHA256:fp")
        data("NTS", "ssh-ed25519")
        respond(start)
        respond(W.read_any(reader), working=0)
        respond(W.read_any(reader), reason=0)
        finish()
    elif MODE == "refuses-and-never-closes":
        # The connect fails; the close after it is never answered.
        respond(create)
        respond(W.read_any(reader))
        respond(W.read_any(reader), working=0)
        respond(W.read_any(reader), reason=0xB002)
        W.read_any(reader)
        time.sleep(60)
    elif MODE == "arguments":
        # Connected at once; the arguments of process-begin, terminal-create
        # and connect-start are written down as JSON, an unset one as null.
        respond(create)
        start = W.read_any(reader)
        respond(start)
        respond(W.read_any(reader), working=0)
        respond(W.read_any(reader), reason=0)
        seen = {m["name"]: {k: None if a["unset"] else a["value"] for k, a in m["fields"].items()}
                for m in (begin, create, start)}
        with open(os.path.join(RUNTIME, "fake-engine.arguments"), "w") as out:
            json.dump(seen, out)
        finish()
    elif MODE == "operation-arguments":
        # Connected at once; the arguments of each operation-create are
        # written down as JSON lines (an unset one as null) and the
        # operation gets id 5.
        connect_at_once(create)

        def take_create(m):
            if not m["name"].startswith("operation_create_"):
                return False
            seen = {k: None if a["unset"] else a["value"] for k, a in m["fields"].items()}
            with open(os.path.join(RUNTIME, "fake-engine.operations"), "a") as out:
                out.write(json.dumps({"name": m["name"], "cmd_id": m["cmd_id"], "fields": seen}) + "\n")
            send(W.encode_message(message("response", m["name"], m["head"]["seq"], term_id=1, operation_id=5)))
            return True

        finish(take_create)
    elif MODE == "slow-start":
        # Connected at once; an operation (id 5) whose start is answered
        # only after 12 s, every other request at once meanwhile. The
        # requests are written down by name, "answered" where the start's
        # answer went out.
        connect_at_once(create)
        names = []

        def note(name):
            names.append(name)
            with open(os.path.join(RUNTIME, "fake-engine.requests"), "w") as out:
                out.write("".join(n + "\n" for n in names))

        def answer_start(start):
            note("answered")
            respond(start)

        def take_slowly(m):
            if m["kind"] != "request":
                return False
            note(m["name"])
            if m["name"].startswith("operation_create_"):
                send(W.encode_message(message("response", m["name"], m["head"]["seq"], term_id=1, operation_id=5)))
                return True
            if m["name"] == "operation_start":
                threading.Timer(12, answer_start, [m]).start()
                return True
            return False

        finish(take_slowly)
    elif MODE in ("closes-when-idle", "bad-footer-when-idle", "half-element-when-idle"):
        # Connected at once; at the first keep-alive the engine closes its
        # socket, answers with a broken footer or sends half its answer,
        # and lives on without a word.
        connect_at_once(create)
        touch = W.read_any(reader)
        head = touch["head"]
        answer = W.encode_message(message("response", touch["name"], head["seq"], term_id=1, working=1))
        if MODE == "closes-when-idle":
            conn.shutdown(socket.SHUT_RDWR)
            conn.close()
        elif MODE == "bad-footer-when-idle":
            send(answer[:-1] + bytes([0]))
        else:
            send(answer[:len(answer) // 2])
        time.sleep(60)
    elif MODE in ("half-element-in-listing", "half-element-in-working-folder"):
        # Connected at once; the connect's listing (of the remote's style)
        # ends empty. Of the next listing's first line, or of the answer to
        # the query of the working folder that a window's connect makes,
        # only half the element comes, and the engine lives on without a
        # word.
        connect_at_once(create)
        starts = 0
        creates = []
        while True:
            m = W.read_any(reader)
            if m["kind"] != "request":
                continue
            if m["name"].startswith("operation_create_"):
                creates.append(m["name"])
                send(W.encode_message(message("response", m["name"], m["head"]["seq"], term_id=1, operation_id=5)))
                continue
            respond(m, **({"exit_code": 0, "reason": 0} if m["name"] == "operation_get_result" else {}))
            broken = "operation_create_listraw" if MODE == "half-element-in-listing" else "operation_create_pwd"
            starts += m["name"] == "operation_start" and creates[-1:] == [broken]
            if starts == (2 if MODE == "half-element-in-listing" else 1):
                line = W.encode_data("NTS", arg("NTS", "drwxr-xr-x 2 u g 4096 Jan  1 00:00 folder\n", 1, 5))
                send(line[:len(line) // 2])
                break
        time.sleep(60)
    elif MODE == "records":
        # Connected at once; every later request is written down by name,
        # an abort with its reason.
        connect_at_once(create)
        names = []

        def take(m):
            if m["kind"] == "request":
                reason = m["fields"].get("reason") if m["name"] == "term_abort" else None
                names.append(m["name"] + (" %04X" % reason["value"] if reason else ""))
                with open(os.path.join(RUNTIME, "fake-engine.requests"), "w") as out:
                    out.write("".join(name + "\n" for name in names))
            return False

        finish(take)
except (W.WireError, OSError, EOFError):
    pass
finally:
    try:
        os.unlink(path)
    except OSError:
        pass
