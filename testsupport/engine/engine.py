"""Drives the real engine program as the desktop client does: starts it
with --app-name, connects to its local socket, speaks the IPC protocol
through the independent codec (ipcwire) and answers the engine's questions.
Also starts the test server the engine connects to."""
import os
import queue
import shutil
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ipcwire"))
import ipcwire as W  # noqa: E402

ENGINE = os.environ.get("ZYR_ENGINE")
SERVER = os.environ.get("ZYR_TEST_SERVER")
TIMEOUT = 60
APP_NAME = "Morvex Selune dialog"
# The variable in which the engine is handed its socket's folder.
SOCKET_FOLDER = "ZYRTP_SOCKET_DIR"

# The tools API's codes: UTF-8, SHA-256, AES-256-GCM; TCP 1, Kelv 2, WebSocket 3.
UTF8, SHA256, AES256_GCM = 1, 1, 19
TCP, KELV, WEBSOCKET = 1, 2, 3


def base_dir(data_home, app_name=APP_NAME):
    """Where the engine keeps its logs: the XDG data directory and the
    application's name."""
    return os.path.join(data_home, app_name)


def socket_path(environment, pid):
    """Where the engine started with that environment listens: in the folder
    handed to it, as the desktop client hands one."""
    return os.path.join(environment[SOCKET_FOLDER], ".zyrtp.%d" % pid)


def arg(type_name, value, term_id=0, operation_id=0):
    a = W.fresh_arg(type_name)
    a.update(unset=0, value=value, term_id=term_id, operation_id=operation_id)
    return a


def message(kind, name, seq, term_id=0, operation_id=0, result=0, **values):
    """A message of the command with the given fields set (others unset)."""
    m = W.fresh_message(kind, name)
    m["head"].update({k: v for k, v in (("seq", seq), ("result", result), ("term_id", term_id),
                                        ("operation_id", operation_id)) if k in m["head"]})
    set_fields(m["fields"], W.fields_of(kind, name), values)
    return m


def set_fields(fields, field_list, values):
    """Sets the given fields; a nested transfer request's value is a dict
    of its own fields to set."""
    types = dict(field_list)
    for field, value in values.items():
        if types[field] == "TransferRequest":
            set_fields(fields[field]["fields"], W.request_fields("operation_create_transfer"), value)
        else:
            fields[field] = arg(types[field], value)


class Engine:
    """One engine process and the client's end of its socket."""

    def __init__(self, work, args=None, env=None, with_base=True):
        """with_base False: the engine starts without its base directory."""
        self.work = work
        self.data_home = os.path.join(work, "data")
        self.home = os.path.join(work, "home")
        self.base = base_dir(self.data_home)
        for d in (self.data_home, self.home) + ((self.base,) if with_base else ()):
            os.makedirs(d, exist_ok=True)
        # The socket goes into the runtime folder, which is the test's own
        # and handed over: an engine killed by a test leaves nothing behind
        # in /var/tmp.
        self.runtime = os.path.join(work, "run")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        environment = dict(os.environ, XDG_DATA_HOME=self.data_home, HOME=self.home, XDG_RUNTIME_DIR=self.runtime)
        environment[SOCKET_FOLDER] = self.runtime
        # The engine's own files that no setting places (its statistics, its
        # delayed deletions) go into the test's home too, not into the home
        # of the password database.
        environment["ZYR_USER_FOLDER"] = os.path.join(self.home, ".zyr")
        environment.update(env or {})
        self.out_path = os.path.join(work, "engine.out")
        self.err_path = os.path.join(work, "engine.err")
        with open(self.out_path, "w") as out, open(self.err_path, "w") as err:
            self.process = subprocess.Popen([ENGINE, "--app-name=" + APP_NAME] + (args or []), env=environment,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        self.path = socket_path(environment, self.process.pid)
        self.sock = None
        self.stream = None
        self.seq = 0
        self.data = []
        self.questions = []

    def connect(self):
        deadline = time.monotonic() + TIMEOUT
        while not os.path.exists(self.path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("the engine made no socket (status %s)" % self.process.poll())
            time.sleep(0.01)
        # The path appears when the socket is bound, a moment before it listens.
        while True:
            self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.sock.settimeout(TIMEOUT)
            try:
                self.sock.connect(self.path)
                break
            except ConnectionRefusedError:
                self.sock.close()
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise
                time.sleep(0.01)
        # Buffered: a notification's many small elements cost one read each
        # otherwise.
        self.stream = self.sock.makefile("rb")
        self.reader = W.Reader(lambda n: self.stream.read(n))
        return self

    def send_bytes(self, data):
        self.sock.sendall(data)

    def send(self, kind, name, **kwargs):
        """Sends a request (a new sequence) or a response; the sequence."""
        if kind == "request":
            self.seq = self.seq % 0xFFFE + 1
            seq = self.seq
        else:
            seq = kwargs.pop("seq")
        self.send_bytes(W.encode_message(message(kind, name, seq, **kwargs)))
        return seq

    def read(self):
        return W.read_any(self.reader)

    def call(self, name, answers=None, **kwargs):
        """Sends a request and reads until its response; data notifications
        are kept in self.data, questions in self.questions and answered from
        answers (question name -> fields, or a function of the question
        giving them)."""
        seq = self.send("request", name, **kwargs)
        while True:
            m = self.read()
            if m["kind"] == "data":
                self.data.append(m["arg"])
            elif m["kind"] == "request":
                self.questions.append(m)
                self.answer(m, answers)
            elif m["name"] == name and m["head"]["seq"] == seq:
                return m
            else:
                raise AssertionError("unexpected %s" % m)

    def answer(self, question, answers):
        given = (answers or {}).get(question["name"])
        if given is None:
            return
        fields = given(question) if callable(given) else given
        ids = {k: question["head"][k] for k in ("term_id", "operation_id") if k in question["head"]}
        self.send("response", question["name"], seq=question["head"]["seq"], **ids, **fields)

    def begin(self, **fields):
        fields.setdefault("term_proxy_log", 1)
        return self.call("proc_begin", **fields)

    def close(self):
        """Closes the client's end (the buffered reader holds it too)."""
        for end in (self.stream, self.sock):
            if end:
                end.close()

    def finish(self):
        """The exit status, after the client's end is closed."""
        self.close()
        try:
            return self.process.wait(TIMEOUT)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.close()

    def written_files(self):
        """Every file the engine may have written."""
        out = [self.out_path, self.err_path]
        for top in (self.data_home, self.home):
            for d, _, names in os.walk(top):
                out += [os.path.join(d, n) for n in names]
        return out


class TestServer:
    """The end-to-end test server with a key, a certificate and a user file
    of its own, serving terminal sessions beneath root. With bare_key it
    presents a fresh RSA key of its own and no certificate, so that clients
    check it against their known hosts."""

    def __init__(self, work, users, sessions=1, options=(), bare_key=False):
        self.dir = os.path.join(work, "server")
        self.root = os.path.join(self.dir, "root")
        os.makedirs(self.root, exist_ok=True)
        key, cert, user_file = (os.path.join(self.dir, n) for n in ("key.pem", "cert.pem", "users"))
        if bare_key:
            subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
                            "-out", key], check=True, capture_output=True)
            subprocess.run(["openssl", "pkey", "-in", key, "-pubout", "-out", key + ".pub"], check=True,
                           capture_output=True)
            cert = ""
        else:
            # The key and certificate the build tree of the server made once
            # for its tests.
            credentials = os.path.join(os.path.dirname(os.path.dirname(SERVER)), "test-credentials")
            for made in (key, cert):
                shutil.copyfile(os.path.join(credentials, os.path.basename(made)), made)
        with open(user_file, "w") as f:
            f.write("".join("%s:%s\n" % pair for pair in users))
        with open(os.path.join(self.dir, "err"), "w") as err:
            self.process = subprocess.Popen([SERVER, "127.0.0.1", "0", key, cert, user_file, "root=" + self.root,
                                             "terminal", "sessions=%d" % sessions] + list(options),
                                            env=dict(os.environ, ZYR_USER_FOLDER=os.path.join(self.dir, ".zyr")),
                                            stdout=subprocess.PIPE, stderr=err, text=True)
        self.port = None
        self.listening = {}
        deadline = time.monotonic() + TIMEOUT
        while self.port is None and time.monotonic() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            words = line.split()
            if words[:1] == ["listening"]:
                self.port = int(words[1])
            elif words and words[0].startswith("listening-"):
                self.listening[words[0][len("listening-"):]] = int(words[1])
        if self.port is None:
            self.stop()
            raise AssertionError("the test server did not listen")
        # The server writes a line for each session and each failure it
        # meets; a pipe left unread fills at 64 KiB and then holds the server
        # still, as a hang of whatever the test drives. Its lines are read
        # from here on and kept for the tests that look at them (lines()).
        self._lines = queue.Queue()
        self._reader = threading.Thread(target=self._read_lines, daemon=True)
        self._reader.start()

    def _read_lines(self):
        for line in self.process.stdout:
            self._lines.put(line)
        self._lines.put(None)

    def lines(self):
        """The server's output lines from its listening on, as they come,
        until it ends."""
        while True:
            line = self._lines.get()
            if line is None:
                return
            yield line

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        # The reader meets the pipe's end once the server is gone.
        reader = getattr(self, "_reader", None)
        if reader is not None:
            reader.join(TIMEOUT)
        self.process.stdout.close()
