"""The IPC library and this codec exchange every message both ways over a
real local socket: the library's echo peer reads what the codec wrote and
writes it back, and the codec judges what came back. The codec also plays
a hostile client, and a stranger at the socket."""
import os
import shutil
import socket
import stat
import subprocess
import tempfile
import unittest

import ipcwire as W
import pattern as P

PEER = os.environ.get("ZYR_IPC_ECHO_PEER")
TIMEOUT = 60


class Peer:
    """The echo peer, started by this process and listening."""

    def __init__(self, path="-", mode="echo", parent=True, env=None, runtime=None):
        args = [PEER, path, mode] + (["parent"] if parent else [])
        if runtime:
            env = dict(env or os.environ, XDG_RUNTIME_DIR=runtime)
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, env=env)
        line = self.process.stdout.readline().split()
        if line[:1] != ["listening"]:
            self.process.wait(TIMEOUT)
            raise AssertionError("peer did not listen: %s" % line)
        self.path = line[1]

    def connect(self):
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        client.settimeout(TIMEOUT)
        client.connect(self.path)
        return client

    def finish(self):
        out, _ = self.process.communicate(timeout=TIMEOUT)
        return self.process.returncode, out.split()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate(timeout=TIMEOUT)


def reader(client, record=None):
    """Reads from the socket; record, a bytearray, keeps the bytes read."""
    def take(n):
        chunk = client.recv(n)
        if record is not None:
            record.extend(chunk)
        return chunk
    return W.Reader(take)


@unittest.skipUnless(PEER, "ZYR_IPC_ECHO_PEER is not set")
class Exchange(unittest.TestCase):
    def setUp(self):
        self.peer = None
        # The peer's socket goes into a runtime folder of the test's own.
        self.runtime = tempfile.mkdtemp(prefix="zyr-ipc-run-")
        self.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)

    def tearDown(self):
        if self.peer:
            self.peer.kill()

    def start(self, *args, **kwargs):
        if self.peer:
            self.peer.kill()
        kwargs.setdefault("runtime", self.runtime)
        self.peer = Peer(*args, **kwargs)
        return self.peer

    def test_every_message_comes_back_as_the_library_read_it(self):
        peer = self.start()
        client = peer.connect()
        count = 0
        for kind, name in P.all_messages():
            with self.subTest(kind=kind, name=name):
                sent = P.pattern_message(kind, name, seq=count + 1)
                client.sendall(W.encode_message(sent))
                expected = P.as_read(sent)
                wire = bytearray()
                echoed = W.read_message(reader(client, wire))
                self.assertEqual(echoed, expected)
                self.assertEqual(bytes(wire), W.encode_message(expected))
            count += 1
        client.close()
        status, out = peer.finish()
        self.assertEqual(out, ["end", "104", "after", str(count)])
        self.assertEqual(status, 0)

    def test_fresh_structures_are_unset_and_zero(self):
        peer = self.start(mode="fresh")
        client = peer.connect()
        r = reader(client)
        seen = set()
        for _ in range(2 * len(W.COMMANDS)):
            message = W.read_message(r)
            seen.add((message["kind"], message["name"]))
            self.assertEqual(message, W.fresh_message(message["kind"], message["name"]), message["name"])
        self.assertEqual(seen, set(P.all_messages()))
        status, out = peer.finish()
        self.assertEqual((status, out), (0, ["sent", str(2 * len(W.COMMANDS))]))

    def hostile(self, data, errno_value):
        peer = self.start()
        client = peer.connect()
        client.sendall(data)
        client.shutdown(socket.SHUT_WR)
        status, out = peer.finish()
        self.assertEqual(out[:2], ["end", str(errno_value)])
        self.assertEqual(status, 0 if errno_value == 104 else 1)
        self.assertEqual(client.recv(1), b"")  # nothing was answered
        client.close()

    def test_hostile_client(self):
        remove = W.encode_message(P.pattern_message("request", "operation_create_remove"))
        oversized = W.fresh_message("request", "operation_create_remove")
        oversized["fields"]["targets"]["value"] = {"count": 0, "capacity": 0xFFFFFFFF, "items": []}
        created = P.pattern_message("request", "term_create")
        created["fields"]["application_name"]["value"] = "abc"
        text = W.encode_message(created)
        abc = bytes.fromhex("FE 80 04 00 61 62 63 00 FE 90 04 00")
        cases = {
            # a footer whose length differs from its header's
            "footer": text.replace(abc, bytes.fromhex("FE 80 04 00 61 62 63 00 FE 90 05 00"), 1),
            "terminator": text.replace(abc, bytes.fromhex("FE 80 03 00 61 62 63 FE 90 03 00"), 1),
            "capacity": W.encode_message(oversized),
            "unknown": bytes.fromhex("01 40 E3 80 00 00 06 01 E3 90 E2 80 01 00 E2 90 E2 80 01 00 E2 90 01 50"),
            "data element": bytes.fromhex("03 40 E2 80 00 00 E2 90"),
            "wrong field type": bytes.fromhex("01 40 E3 80 00 00 81 01 E3 90 E2 80 01 00 E2 90 E2 80 01 00 E2 90"
                                              "E2 80 00 00 E2 90 E2 80 00 00 E2 90 E3 80 00 00 04 01 E3 90"),
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.hostile(data, 66)
        with self.subTest("gone mid-message"):
            self.hostile(remove[:len(remove) // 2], 104)

    def test_socket_is_the_users_alone(self):
        peer = self.start()
        self.assertEqual(peer.path, os.path.join(self.runtime, ".zyrtp.%d" % peer.process.pid))
        status = os.lstat(peer.path)
        self.assertTrue(stat.S_ISSOCK(status.st_mode))
        self.assertEqual(stat.S_IMODE(status.st_mode), 0o600)
        self.assertEqual(status.st_uid, os.geteuid())
        # A process other than the one that started the peer is refused.
        stranger = subprocess.run(
            ["python3", "-c", "import socket,sys; s=socket.socket(socket.AF_UNIX); s.settimeout(30); "
             "s.connect(sys.argv[1]); print(len(s.recv(1)))", peer.path],
            capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(stranger.stdout.strip(), "0")
        client = peer.connect()
        client.sendall(W.encode_message(W.fresh_message("request", "proc_end")))
        self.assertEqual(W.read_message(reader(client))["name"], "proc_end")
        client.close()
        self.assertEqual(peer.finish()[0], 0)
        self.assertFalse(os.path.exists(peer.path))

    @unittest.skipUnless(os.geteuid() == 0, "needs root to become another user")
    def test_another_user_cannot_connect(self):
        user = "zyripc"
        if subprocess.run(["id", user], capture_output=True).returncode != 0:
            subprocess.run(["useradd", "--no-create-home", "--shell", "/usr/sbin/nologin", user], check=True)
        uid = int(subprocess.run(["id", "-u", user], capture_output=True, text=True, check=True).stdout)
        peer = self.start(parent=False)
        child = os.fork()
        if child == 0:
            try:
                os.setgroups([])
                os.setgid(uid)
                os.setuid(uid)
                s = socket.socket(socket.AF_UNIX)
                try:
                    s.connect(peer.path)
                    os._exit(1)
                except PermissionError:
                    os._exit(0)
            except BaseException:
                os._exit(2)
        _, status = os.waitpid(child, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        peer.connect().close()
        self.assertEqual(peer.finish()[0], 0)

    def test_only_an_own_stale_socket_is_replaced(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "s")
            stale = socket.socket(socket.AF_UNIX)
            stale.bind(path)
            stale.close()
            peer = self.start(path=path)
            peer.connect().close()
            self.assertEqual(peer.finish()[0], 0)
            with open(path, "w") as f:
                f.write("keep")
            process = subprocess.run([PEER, path, "echo"], capture_output=True, text=True, timeout=TIMEOUT)
            self.assertEqual(process.stdout.split(), ["listen-error", "98"])
            with open(path) as f:
                self.assertEqual(f.read(), "keep")

    def test_secrets_never_reach_the_log(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "ipc.log")
            peer = self.start(env=dict(os.environ, ZYRTPIPC_ECHO_LOG=log))
            client = peer.connect()
            connect = W.fresh_message("request", "term_connect_start")
            secrets = {"username": "SENTINEL-USER", "passphrase": "SENTINEL-PASS", "ws_proxy": "SENTINEL-PROXY",
                       "ws_proxy_bypass_list": "SENTINEL-BYPASS"}
            for field, value in secrets.items():
                connect["fields"][field].update(unset=0, value=value)
            answer = W.fresh_message("response", "term_confirm_passphrase")
            answer["fields"]["passphrase"].update(unset=0, value="SENTINEL-ANSWER")
            for message in (connect, answer):
                client.sendall(W.encode_message(message))
                W.read_message(reader(client))
            bad = W.encode_message(answer).replace(b"SENTINEL-ANSWER\0", b"SENTINEL-ANSWERX")
            client.sendall(bad)
            client.close()
            peer.finish()
            with open(log) as f:
                text = f.read()
            self.assertIn("RECV DATA_ARG", text)
            self.assertIn("SetLastError 66", text)
            self.assertNotIn("SENTINEL", text)


if __name__ == "__main__":
    unittest.main()
