"""The real engine program driven as the desktop client drives it, through
the independent IPC codec: process-begin, a terminal connected to the test
server (its questions answered), closed, process-end; the logs it keeps;
and a hostile client, which never crashes or hangs it."""
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import engine as E
import ipcwire as W

USER = "alice"
KEY_PASSPHRASE = "sentinel-key-pass-7c2d"
SERVER_PASSWORD = "sentinel-server-pw-41b9"
PROXY_SECRET = "sentinel-proxy-55e0"
WRONG_PASSPHRASE = "sentinel-wrong-81aa"
SECRETS = (KEY_PASSPHRASE, SERVER_PASSWORD, PROXY_SECRET, WRONG_PASSPHRASE)

# The signal codes the client reads.
AUTHENTICATION_COMPLETED = 0x13400000
SESSION_NEGOTIATED = 0x03080000
CONNECTION_CONNECTED = 0x03040000


def ready(*names):
    return all(os.environ.get(n) for n in names)


def command_line(pid):
    """A process's command line as one text ("" once it has gone)."""
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


class EngineTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="zyr-engine-")
        self.engines = []
        self.server = None
        # A clean-up rather than tearDown, which is passed over when setUp
        # fails: an engine missing or ending at its start would leave the
        # server set up before it running and the test's folder behind.
        self.addCleanup(self.end_programs)

    def end_programs(self):
        """Ends the engines and the server and removes the test's folder
        (kept where the test failed and ZYR_KEEP_FAILED_WORK is set)."""
        for e in self.engines:
            e.kill()
        if self.server:
            self.server.stop()
        result = self._outcome.result
        # A failed subtest is recorded as its own case, which names this one.
        failed = any(getattr(test, "test_case", test) is self for test, _ in result.failures + result.errors)
        if failed:
            self.print_error_outputs()
        if failed and os.environ.get("ZYR_KEEP_FAILED_WORK"):
            # For a failure that needs the engine's and the server's whole
            # logs: the test's folder stays, and its path is told.
            sys.stderr.write("--- the test's folder is kept: %s\n" % self.work)
            return
        shutil.rmtree(self.work, ignore_errors=True)

    def print_error_outputs(self):
        """After a failure, the error output of each engine (where a
        sanitizer's report goes) and of the test server, before the test's
        folder goes."""
        paths = [e.err_path for e in self.engines] + ([os.path.join(self.server.dir, "err")] if self.server else [])
        for path in paths:
            try:
                with open(path, errors="replace") as f:
                    lines = f.readlines()
            except OSError:
                continue
            if lines:
                sys.stderr.write("--- %s (last %d lines)\n" % (path, min(len(lines), 200)))
                sys.stderr.writelines(lines[-200:])

    def start_engine(self, **kwargs):
        e = E.Engine(os.path.join(self.work, "engine%d" % len(self.engines)), **kwargs)
        self.engines.append(e)
        return e.connect()

    def start_server(self, options=(), **kwargs):
        keys = os.path.join(self.work, "keys")
        os.makedirs(keys, exist_ok=True)
        self.key = os.path.join(keys, "id")
        if not os.path.exists(self.key):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", KEY_PASSPHRASE, "-f", self.key], check=True)
        with open(os.path.join(keys, USER + ".keys"), "w") as f, open(self.key + ".pub") as pub:
            f.write(pub.read())
        if self.server:
            self.server.stop()
        self.server = E.TestServer(os.path.join(self.work, "server%d" % len(os.listdir(self.work))),
                                   [(USER, SERVER_PASSWORD)],
                                   options=["authorized-keys=" + os.path.join(keys, "%u.keys")] + list(options),
                                   **kwargs)
        return self.server

    def connect_fields(self, **extra):
        fields = dict(host="127.0.0.1", port=self.server.port, crypt_method=[E.AES256_GCM, 20, 21],
                      digest_method=[E.SHA256], transport_char_encoding=[E.UTF8], transport_protocol=E.TCP,
                      transport_timeout=30, ignore_unknown_ca=1, ignore_revocation=1, pub_key_authentication=1,
                      private_key_file=self.key, ssh_key_agent=0, strict_host_key_checking=2,
                      ws_proxy="http://user:%s@127.0.0.1:9" % PROXY_SECRET)
        fields.update(extra)
        return fields

    @staticmethod
    def answers(passphrase=KEY_PASSPHRASE):
        return {"term_confirm_known_host": {"accepted": 1}, "term_confirm_user": {"username": USER},
                "term_confirm_passphrase": {"passphrase": passphrase}}

    def connect_terminal(self, e, answers=None, create=None, within=E.TIMEOUT, **extra):
        """A new terminal connected with the questions answered, within
        seconds; its id and the connect's reason. create holds more fields
        of its creation."""
        created = e.call("term_create", application_name="engine test", statistics_log_transport=1, **(create or {}))
        self.assertEqual(created["head"]["result"], 0)
        term = created["head"]["term_id"]
        started = e.call("term_connect_start", term_id=term, **self.connect_fields(**extra))
        self.assertEqual(started["head"]["result"], 0)
        answers = answers or self.answers()
        deadline = time.monotonic() + within
        while e.call("term_connect_is_working", answers, term_id=term)["fields"]["working"]["value"]:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.02)
        result = e.call("term_connect_get_result", answers, term_id=term)
        self.assertEqual(result["head"]["result"], 0)
        return term, result["fields"]["reason"]["value"]

    def end(self, e):
        self.assertEqual(e.call("proc_end")["head"]["result"], 0)
        return e.finish()


def notifications(data):
    """The data arguments grouped into notifications: each begins with a
    uint32 signal code of a known category."""
    out = []
    for a in data:
        if a["data_type"] == W.DATA_TYPES["Uint32"] and a["value"] >> 24 in (0x03, 0x13, 0x06) and \
                a["value"] & 0xFFFF == 0:
            out.append([a["value"]])
        elif out:
            out[-1].append(a["value"])
    return out


@unittest.skipUnless(ready("ZYR_ENGINE", "ZYR_TEST_SERVER"), "ZYR_ENGINE or ZYR_TEST_SERVER is not set")
class Session(EngineTest):
    def test_a_terminal_connects_answers_its_questions_closes_and_the_process_ends(self):
        self.start_server()
        e = self.start_engine()
        app_log = os.path.join(e.work, "app.log")
        self.assertEqual(e.begin(ipc_log=1, app_log_path=app_log, app_log_level=2)["head"]["result"], 0)
        term, reason = self.connect_terminal(e)
        self.assertEqual((term, reason), (1, 0))
        self.assertEqual([q["name"] for q in e.questions], ["term_confirm_user", "term_confirm_passphrase"])
        # The key's passphrase is asked for the server and the user it logs in.
        asked = e.questions[1]["fields"]
        self.assertEqual((asked["hostname"]["value"], asked["username"]["value"]), ("127.0.0.1", USER))
        self.assertEqual(asked["prompt_message"]["value"], "Passphrase for the key")
        self.assertTrue(all(q["head"]["term_id"] == 1 for q in e.questions))
        sent = notifications(e.data)
        self.assertIn([AUTHENTICATION_COMPLETED, 0, USER], sent)
        negotiated = [n for n in sent if n[0] == SESSION_NEGOTIATED]
        self.assertEqual(negotiated[0][1], 0)
        self.assertEqual([n[:2] for n in sent if n[0] == CONNECTION_CONNECTED], [[CONNECTION_CONNECTED, "127.0.0.1"]])
        self.assertTrue(all(a["term_id"] == 1 and a["operation_id"] == 0 for a in e.data))
        self.assertEqual(e.call("term_is_working", term_id=term)["head"]["result"], 0)
        limited = e.call("term_modify_bwlimit", term_id=term, send_limit=10 ** 9, recv_limit=10 ** 9)
        self.assertEqual(limited["head"]["result"], 0)
        self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
        self.assertEqual(self.end(e), 0)
        self.assertFalse(os.path.exists(e.path))
        names = os.listdir(e.base)
        self.assertIn("zyr_terminal_proxy.log", names)
        self.assertIn("zyr_terminal_proxy.%d.log" % e.process.pid, names)
        with open(os.path.join(e.base, "zyr_terminal_proxy.%d.log" % e.process.pid)) as f:
            log = f.read()
        self.assertIn("TERM CLOSE OUT id=1", log)
        self.assertTrue(any(n.startswith("stat.%d." % e.process.pid) for n in names), names)

    def test_an_engine_that_cannot_start_leaves_no_server_or_folder_behind(self):
        # The operations' tests start their server before the engine; where
        # the engine was missing or ended at once, the failed set-up left the
        # server running and the test's folder in the temporary folder.
        # Each row runs one of them with its own temporary folder, which the
        # command line of anything it left running names.
        here = os.path.dirname(os.path.abspath(__file__))
        for name, engine in ("missing", os.path.join(self.work, "no-engine")), ("ending at once", "/bin/false"):
            with self.subTest(name):
                temporary = os.path.join(self.work, name)
                os.makedirs(temporary)
                # What it left is ended however the run went, this check's
                # own failures among them.
                try:
                    run = subprocess.run([sys.executable, "-m", "unittest", "discover", "-s", here, "-p",
                                          "test_engine_operations.py", "-k",
                                          "test_a_download_asks_its_own_overwrite_question"],
                                         env=dict(os.environ, ZYR_ENGINE=engine, TMPDIR=temporary),
                                         capture_output=True, text=True, timeout=E.TIMEOUT)
                finally:
                    left = [pid for pid in os.listdir("/proc") if pid.isdigit() and temporary in command_line(pid)]
                    for pid in left:
                        os.kill(int(pid), signal.SIGKILL)
                self.assertEqual(left, [])
                self.assertEqual(os.listdir(temporary), [])
                self.assertIn("Ran 1 test", run.stderr)
                self.assertNotEqual(run.returncode, 0, run.stderr)

    def test_kelv_and_several_channels(self):
        for name, options, extra in (("kelv", ["kelv=0"], dict(transport_protocol=E.KELV)),
                                     ("two channels", ["channels=2"], dict(mcd=2))):
            with self.subTest(name):
                server = self.start_server(sessions=2, options=options)
                if "kelv" in server.listening:
                    extra.update(kelv_port=server.listening["kelv"], port=server.listening["kelv"])
                e = self.start_engine()
                e.begin()
                term, reason = self.connect_terminal(e, **extra)
                self.assertEqual(reason, 0)
                self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
                self.assertEqual(self.end(e), 0)

    def test_an_idle_session_whose_server_is_killed_ends_within_seconds(self):
        """The server killed under an idle session: the engine's session ends
        within seconds over Kelv as over TCP, where Kelv's waited out the
        transport time-out (180 s here, as the desktop client asks), since a
        killed peer sends nothing back over UDP but its host's
        port-unreachable; both end with the reason of a lost connection, and
        the close that follows is answered at once."""
        for name in ("tcp", "kelv"):
            with self.subTest(name):
                server = self.start_server(options=["kelv=0"])
                extra = dict(transport_timeout=180)
                if name == "kelv":
                    port = server.listening["kelv"]
                    extra.update(transport_protocol=E.KELV, kelv_port=port, port=port)
                e = self.start_engine()
                app_log = os.path.join(e.work, "app.log")
                e.begin(app_log_path=app_log, app_log_level=2)
                term, reason = self.connect_terminal(e, **extra)
                self.assertEqual(reason, 0)
                server.stop()
                gone = time.monotonic()
                while e.call("term_is_working", term_id=term)["fields"]["working"]["value"]:
                    self.assertLess(time.monotonic() - gone, 30, "the session lived on 30 s after its server")
                    time.sleep(0.1)
                closing = time.monotonic()
                self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
                self.assertLess(time.monotonic() - closing, 10)
                self.assertEqual(self.end(e), 0)
                # The reason of a connection lost, as the client is told it.
                with open(app_log) as f:
                    self.assertIn("(reason=0xBFFC)", f.read())
                print("[ figures ] %s: the session ended %.1f s after its server was killed" % (name, closing - gone))

    def test_servers_on_one_host_at_two_ports_keep_a_host_key_each(self):
        """Trust in a server's bare key is kept under its host and port (as
        OpenSSH names them, which ssh-keygen finds): two servers on one host
        do not take each other's entry, and an entry stored for the host
        alone still vouches for the server whose key it holds."""
        servers = []
        for name in ("a", "b"):
            server = E.TestServer(os.path.join(self.work, name), [(USER, SERVER_PASSWORD)], sessions=0,
                                  bare_key=True)
            self.addCleanup(server.stop)
            servers.append(server)
        self.server, self.key = servers[0], ""
        known_hosts = os.path.join(self.work, "known_hosts")
        answers = self.answers(SERVER_PASSWORD)

        def login(server):
            # One engine a session, as the desktop client starts them.
            e = self.start_engine(env={"ZYR_KNOWN_HOSTS": known_hosts})
            e.begin()
            term, reason = self.connect_terminal(e, answers, port=server.port, pub_key_authentication=0)
            self.assertEqual(reason, 0)
            self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
            self.assertEqual(self.end(e), 0)
            return [(q["fields"]["hostname"]["value"], q["fields"]["new_unknown_host_key"]["value"],
                     q["fields"]["hit_alternative_known_host_key"]["value"])
                    for q in e.questions if q["name"] == "term_confirm_known_host"]

        a, b = ("[127.0.0.1]:%d" % s.port for s in servers)
        self.assertEqual(login(servers[0]), [(a, 1, 0)])
        self.assertEqual(login(servers[1]), [(b, 1, 0)])
        self.assertEqual(login(servers[0]), [])
        with open(known_hosts) as f:
            lines = f.read().splitlines()
        self.assertEqual([line.split()[0] for line in lines], [a, b])
        # ssh-keygen reads no "zyr-rsa" key, so it judges the host names
        # with an OpenSSH key in place of ours.
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", os.path.join(self.work, "judge")],
                       check=True)
        with open(os.path.join(self.work, "judge.pub")) as f:
            openssh_key = " ".join(f.read().split()[:2])
        judged = os.path.join(self.work, "judged_hosts")
        with open(judged, "w") as f:
            f.writelines("%s %s\n" % (line.split()[0], openssh_key) for line in lines)
        for name, line in ((a, 1), (b, 2), ("127.0.0.1", None)):
            found = subprocess.run(["ssh-keygen", "-F", name, "-f", judged], capture_output=True, text=True)
            if line is None:
                self.assertEqual(found.returncode, 1, found.stdout)
            else:
                self.assertEqual(found.returncode, 0, found.stderr)
                self.assertIn("found: line %d" % line, found.stdout)
        # An entry stored for the host alone, as every entry was before.
        legacy = "127.0.0.1 " + lines[0].split(" ", 1)[1] + "\n"
        with open(known_hosts, "w") as f:
            f.write(legacy)
        self.assertEqual(login(servers[0]), [])
        with open(known_hosts) as f:
            self.assertEqual(f.read(), legacy)

    def test_a_question_answered_after_the_server_stopped_waiting_says_so(self):
        """The server waits for each step of the login only so long, and
        nothing the client may send before the login is done keeps it
        waiting: a question still open when it gives up ends the connect
        with the idle time-out's reason, which tells the user to connect
        again, not with a failed set-up."""
        for name, bare_key, late in (("the host key", True, "term_confirm_known_host"),
                                     ("the key's passphrase", False, "term_confirm_passphrase")):
            with self.subTest(name):
                server = self.start_server(options=["timeout=2"], bare_key=bare_key)
                e = self.start_engine(env={"ZYR_KNOWN_HOSTS": os.path.join(self.work, "known_hosts")})
                e.begin()
                answers = self.answers()

                def after_the_server_gave_up(question, given=answers[late]):
                    # The server's line for the session comes once it has
                    # ended it.
                    for line in server.lines():
                        if line.startswith("session "):
                            self.assertIn("reason 0x9009", line)
                            break
                    return given
                answers[late] = after_the_server_gave_up
                term, reason = self.connect_terminal(e, answers=answers)
                self.assertIn(late, [q["name"] for q in e.questions])
                self.assertEqual(reason, 0x9FFB)
                self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
                self.assertEqual(self.end(e), 0)

    def test_no_secret_reaches_any_file_or_output(self):
        self.start_server(sessions=2)
        e = self.start_engine()
        app_log = os.path.join(e.work, "app.log")
        e.begin(ipc_log=1, app_log_path=app_log, app_log_level=2, investigation=1)
        # A failed login first: the wrong passphrase answered.
        failed, reason = self.connect_terminal(e, answers=self.answers(WRONG_PASSPHRASE))
        self.assertNotEqual(reason, 0)
        self.assertEqual(e.call("term_release", term_id=failed)["head"]["result"], 0)
        # Then one whose credentials come with the request.
        term, reason = self.connect_terminal(e, username=USER, passphrase=KEY_PASSPHRASE)
        self.assertEqual(reason, 0)
        e.call("term_close", term_id=term)
        self.assertEqual(self.end(e), 0)
        files = e.written_files() + [app_log]
        self.assertIn(os.path.join(e.base, "zyr_terminal_proxy.%d.log" % e.process.pid), files)
        for path in files:
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                content = f.read()
            for secret in SECRETS:
                self.assertNotIn(secret.encode(), content, "%s in %s" % (secret, path))

    def test_an_answer_that_does_not_answer_the_open_question_is_dropped_and_the_engine_goes_on(self):
        self.start_server()
        e = self.start_engine()
        e.begin()

        def bad_then_good(question):
            seq, term = question["head"]["seq"], question["head"]["term_id"]
            # Another command's answer with the same sequence, the right one
            # with another sequence, an unset one and one of 2,048 bytes.
            e.send("response", "term_confirm_known_host", seq=seq, term_id=term, accepted=1)
            e.send("response", "term_confirm_user", seq=seq + 1, term_id=term, username="mallory")
            e.send("response", "term_confirm_user", seq=seq, term_id=term)
            e.send("response", "term_confirm_user", seq=seq, term_id=term, username="u" * 2048)
            return {"username": USER}
        answers = self.answers()
        answers["term_confirm_user"] = bad_then_good
        term, reason = self.connect_terminal(e, answers=answers)
        self.assertEqual(reason, 0)
        # A late answer, after the connect.
        e.send("response", "term_confirm_passphrase", seq=1, term_id=term, passphrase=KEY_PASSPHRASE)
        self.assertEqual(e.call("term_is_working", term_id=term)["head"]["result"], 0)
        self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
        self.assertEqual(self.end(e), 0)

    def wait_for_question(self, e, term):
        e.call("term_connect_start", term_id=term, **self.connect_fields())
        while True:
            m = e.read()
            if m["kind"] == "request":
                return m

    def test_asking_for_the_result_while_a_question_is_open_does_not_deadlock(self):
        self.start_server()
        e = self.start_engine()
        e.begin()
        term = e.call("term_create")["head"]["term_id"]
        self.assertEqual(self.wait_for_question(e, term)["name"], "term_confirm_user")
        result = e.call("term_connect_get_result", term_id=term)
        self.assertEqual(result["head"]["result"], 0)
        self.assertNotEqual(result["fields"]["reason"]["value"], 0)
        self.assertFalse(e.call("term_connect_is_working", term_id=term)["fields"]["working"]["value"])
        self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
        self.assertEqual(self.end(e), 0)

    def test_a_client_that_leaves_while_a_question_is_open_ends_the_engine(self):
        self.start_server()
        e = self.start_engine()
        e.begin()
        term = e.call("term_create")["head"]["term_id"]
        self.wait_for_question(e, term)
        self.assertNotEqual(e.finish(), 0)
        self.assertFalse(os.path.exists(e.path))

    def test_a_close_during_the_connect_ends_the_connect_at_once(self):
        # A server that takes the connection and never speaks keeps the
        # connect waiting for the whole transport time-out (30 s here). At a
        # limit of nothing the connect's reads wait for a grant that never
        # comes, and the close waited with them for ever.
        silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        silent.bind(("127.0.0.1", 0))
        silent.listen(4)
        self.addCleanup(silent.close)
        self.start_server(sessions=2)
        rows = (("silent server", dict(port=silent.getsockname()[1])), ("open question", {}),
                ("limit of nothing", dict(bandwidth_limitation_send=0, bandwidth_limitation_recv=0)))
        for name, fields in rows:
            with self.subTest(name):
                e = self.start_engine()
                e.begin()
                term = e.call("term_create")["head"]["term_id"]
                if name == "open question":
                    self.wait_for_question(e, term)
                else:
                    e.call("term_connect_start", term_id=term, **self.connect_fields(**fields))
                    time.sleep(0.5)
                    self.assertEqual(e.call("term_connect_is_working", term_id=term)["fields"]["working"]["value"], 1)
                start = time.monotonic()
                self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
                self.assertLess(time.monotonic() - start, 10)
                # The close ends the receiver loop; the process ends as usual.
                self.assertEqual(self.end(e), 0)


@unittest.skipUnless(ready("ZYR_ENGINE"), "ZYR_ENGINE is not set")
class Requests(EngineTest):
    def test_terminal_requests_for_unknown_terminals_and_unset_reasons(self):
        e = self.start_engine()
        e.begin(term_proxy_log=0)
        created = e.call("term_create", term_id=0)
        self.assertEqual((created["head"]["result"], created["head"]["term_id"]), (0, 1))
        again = e.call("term_create", term_id=1)
        self.assertEqual((again["head"]["result"], again["head"]["term_id"]), (2, 1))
        for name in ("term_is_working", "term_connect_is_working"):
            r = e.call(name, term_id=7)
            self.assertEqual((r["head"]["result"], r["head"]["term_id"], r["fields"]["working"]),
                             (2, 7, dict(r["fields"]["working"], unset=0, value=0)))
        self.assertEqual(e.call("term_abort", term_id=1)["head"]["result"], 22)
        self.assertEqual(e.call("term_on_abort", term_id=1)["head"]["result"], 22)
        self.assertEqual(e.call("term_abort", term_id=7, reason=1)["head"]["result"], 2)
        # An abort before connect-start fails inside the tools API, and is
        # still answered 0.
        self.assertEqual(e.call("term_abort", term_id=1, reason=1)["head"]["result"], 0)
        self.assertEqual(e.call("term_connect_start", term_id=1, host="127.0.0.1", port=9,
                                crypt_method=[1], digest_method=[], transport_char_encoding=[1])["head"]["result"], 22)
        self.assertEqual(e.call("term_release", term_id=7)["head"]["result"], 2)
        # Terminal-close of one never connected removes it and ends the loop.
        self.assertEqual(e.call("term_close", term_id=1)["head"]["result"], 0)
        self.assertEqual(self.end(e), 0)


def element(code, flags, value=None):
    out = bytes([code, flags])
    return out + (struct.pack("<H", value) if value is not None else b"")


@unittest.skipUnless(ready("ZYR_ENGINE"), "ZYR_ENGINE is not set")
class HostileClient(EngineTest):
    def broken_after_begin(self, data, begin=True):
        e = self.start_engine()
        if begin:
            self.assertEqual(e.begin(ipc_log=1)["head"]["result"], 0)
        e.send_bytes(data)
        status = e.finish()
        self.assertNotEqual(status, 0)
        self.assertFalse(os.path.exists(e.path))
        return e

    def test_malformed_or_misplaced_elements_end_the_engine_with_a_failure(self):
        create = W.encode_message(E.message("request", "term_create", 2, application_name="abc"))
        text = bytes([W.NTS, W.PRIMITIVE]) + struct.pack("<H", 4) + b"abc\0"
        assert text in create
        footer_disagrees = create.replace(text + bytes([W.NTS, W.PRIMITIVE | W.FOOTER]) + struct.pack("<H", 4),
                                          text + bytes([W.NTS, W.PRIMITIVE | W.FOOTER]) + struct.pack("<H", 5))
        no_terminator = create.replace(text, bytes([W.NTS, W.PRIMITIVE]) + struct.pack("<H", 4) + b"abcd")
        too_long = create.replace(text, bytes([W.NTS, W.PRIMITIVE]) + struct.pack("<H", 0xFFFF) + b"abc\0")
        unknown_group = W.encode_message(E.message("request", "term_is_working", 2)).replace(
            struct.pack("<I", 0x01050000), struct.pack("<I", 0x01060000))
        unknown_family = W.encode_message(E.message("request", "proc_end", 2)).replace(
            struct.pack("<I", 0x03020000), struct.pack("<I", 0x04020000))
        question_as_request = W.encode_message(E.message("request", "term_confirm_user", 2, hostname="h"))
        data = W.encode_data("Uint32", E.arg("Uint32", 0x03800000))
        process_end_in_loop = W.encode_message(E.message("request", "proc_end", 2))
        cases = {"footer disagrees": footer_disagrees, "no terminator": no_terminator, "too long": too_long,
                 "unknown group": unknown_group, "unknown family": unknown_family,
                 "question as request": question_as_request, "data element": data,
                 "process-end in the loop": process_end_in_loop, "half a message": create[:len(create) // 2]}
        for name, case in cases.items():
            with self.subTest(name):
                e = self.broken_after_begin(case)
                if name == "footer disagrees":
                    # The IPC library's failure line, bare, with its level word.
                    with open(os.path.join(e.base, "zyr_terminal_proxy.%d.log" % e.process.pid)) as f:
                        self.assertRegex(f.read(), r"(?m)^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3} [0-9a-f]{16}:"
                                                   r"zyrtpipc/\S+:L\d+ INFO  \S")

    def test_a_first_message_other_than_process_begin_gets_no_answer(self):
        e = self.broken_after_begin(W.encode_message(E.message("request", "term_create", 1)), begin=False)
        self.assertEqual(os.listdir(e.base), ["zyr_terminal_proxy.log"])

    def test_a_client_that_leaves_after_process_begin(self):
        e = self.start_engine()
        e.begin()
        self.assertNotEqual(e.finish(), 0)
        self.assertFalse(os.path.exists(e.path))


@unittest.skipUnless(ready("ZYR_ENGINE"), "ZYR_ENGINE is not set")
class Stranger(EngineTest):
    @unittest.skipUnless(os.geteuid() == 0 and os.path.exists("/usr/bin/setpriv"), "needs root and setpriv")
    def test_another_user_cannot_connect_and_the_client_still_can(self):
        e = E.Engine(os.path.join(self.work, "engine"))
        self.engines.append(e)
        deadline = time.monotonic() + E.TIMEOUT
        while not os.path.exists(e.path):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.01)
        stranger = subprocess.run(
            ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "python3", "-c",
             "import socket,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1])", e.path],
            capture_output=True, text=True, timeout=E.TIMEOUT)
        self.assertNotEqual(stranger.returncode, 0)
        self.assertIn("PermissionError", stranger.stderr)
        self.assertEqual(os.stat(e.path).st_mode & 0o777, 0o600)
        e.connect()
        self.assertEqual(e.begin()["head"]["result"], 0)
        e.call("term_create")
        e.call("term_close", term_id=1)
        self.assertEqual(self.end(e), 0)


@unittest.skipUnless(ready("ZYR_ENGINE"), "ZYR_ENGINE is not set")
class Logs(EngineTest):
    def test_engines_append_to_the_general_log_and_keep_the_logs_of_running_engines(self):
        e = E.Engine(os.path.join(self.work, "engine"))
        self.engines.append(e)
        general = os.path.join(e.base, "zyr_terminal_proxy.log")
        with open(general, "w") as f:
            f.write("an earlier engine's line\n")
        old = time.time() - 4 * 86400
        running = os.path.join(e.base, "zyr_terminal_proxy.%d.log" % os.getpid())
        gone = os.path.join(e.base, "zyr_terminal_proxy.999999999.log")
        other = os.path.join(e.base, "zyr_terminal_proxy.old")
        fresh = os.path.join(e.base, "zyr_terminal_proxy.1.log")
        # The general log in another letter case, and the prefix further in.
        upper = os.path.join(e.base, "zyr_terminal_proxy.LOG")
        inside = os.path.join(e.base, "old.zyr_terminal_proxy.1.log")
        for path in (running, gone, other, fresh, upper, inside):
            open(path, "w").close()
        for path in (running, gone, other, general, upper, inside):
            os.utime(path, (old, old))
        e.connect()
        e.begin()
        e.call("term_create")
        e.call("term_close", term_id=1)
        self.assertEqual(self.end(e), 0)
        names = set(os.listdir(e.base))
        self.assertEqual(names, {"zyr_terminal_proxy.log", os.path.basename(running), os.path.basename(fresh),
                                 os.path.basename(upper), os.path.basename(inside),
                                 "zyr_terminal_proxy.%d.log" % e.process.pid})
        with open(general) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0], "an earlier engine's line")
        self.assertTrue(any("cleanup log : %s" % gone in line for line in lines), lines)
        self.assertTrue(lines[-1].endswith("Client monitoring and processing loop is finished."))

    def test_a_missing_base_directory_leaves_the_engine_without_logs(self):
        # The folder is never made: removed after the start, it could hold
        # what the starting engine had written there already.
        e = E.Engine(os.path.join(self.work, "engine"), with_base=False)
        self.engines.append(e)
        e.connect()
        e.begin()
        e.call("term_create")
        e.call("term_close", term_id=1)
        self.assertEqual(self.end(e), 0)
        self.assertFalse(os.path.exists(e.base))


@unittest.skipUnless(ready("ZYR_ENGINE"), "ZYR_ENGINE is not set")
class CommandLine(unittest.TestCase):
    def run_engine(self, *args):
        done = subprocess.run([E.ENGINE] + list(args), capture_output=True, text=True, timeout=E.TIMEOUT)
        return done.returncode, done.stdout

    def test_options(self):
        status, out = self.run_engine("-h", "-V")
        self.assertEqual(status, 0)
        self.assertTrue(out.startswith("Usage: zyr_terminal_proxy [OPTION]\n"))
        status, out = self.run_engine("--show-license", "-V")
        self.assertEqual(status, 0)
        self.assertRegex(out, r"^ZYR terminal proxy \(zyr_terminal_proxy\) 0\.10\.1_5 / Linux \(ZYR \d+\.\d+\.\d+\.\d+ "
                              r"Kelv2 .+\)\n$")
        self.assertEqual(self.run_engine("--app-name=x", "-h")[0], 0)
        self.assertEqual(self.run_engine("--no-such-option")[0], 255)
        self.assertEqual(self.run_engine("--app-name")[0], 255)


if __name__ == "__main__":
    unittest.main()
