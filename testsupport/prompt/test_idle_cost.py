"""What waiting costs, read from /proc (the time every thread of a process
spent on a CPU): an operation whose requesting side waits on the user's answer, and
a logged-in terminal session that runs no operation, each side well under 1%
of a core. The operation's probe runs both sides in one process, over the
in-process loop-back, so it is held to the bound of two sides."""
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
import unittest

from ptyprobe import PROBE, Probe, Share

SERVER = os.environ.get("ZYR_TEST_SERVER", "")
WINDOW = 4.0
# Sanitizer instrumentation makes every wake-up of a waiting thread dearer.
LIMIT = 0.02 if os.environ.get("ZYR_SANITIZED") == "1" else 0.01
PASSWORD = "open sesame"


def measure(what, pid):
    """The process's share while it waits: its exact share is judged (the
    ticks of utime + stime are too coarse for a share this small) and both
    are printed."""
    share = Share(pid, WINDOW)
    print("%s: %s" % (what, share))
    return share.exact


@unittest.skipUnless(PROBE, "ZYR_PROMPT_PROBE names no probe")
class OperationWaitingOnAnAnswer(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zyr-idle-")
        self.addCleanup(shutil.rmtree, self.dir)
        for name in ("a.txt", "b.txt"):
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(name)

    def run_waiting(self, kind, answer):
        probe = Probe("operation", kind, self.dir)
        self.addCleanup(probe.close)
        # A link's question names the target as if the destination were a
        # directory: the request's bit for that also means "not a directory".
        probe.read_until(re.escape(os.path.join(self.dir, "b.txt").encode()) + rb"(/a\.txt)? \? \[yes/no\] ")
        share = measure("%s waiting on its question" % kind, probe.pid)
        probe.type(answer + b"\n")
        code = probe.read_until(rb"exit (0x[0-9A-F]{4})").group(1).decode()
        self.assertEqual(probe.wait(), 0)
        self.assertLess(share, 2 * LIMIT)
        return code

    def test_rename_refused_after_a_wait(self):
        self.assertEqual(self.run_waiting("rename", b"n"), "0x2C03")
        with open(os.path.join(self.dir, "b.txt")) as f:
            self.assertEqual(f.read(), "b.txt")

    def test_link_accepted_after_a_wait(self):
        self.assertEqual(self.run_waiting("link", b"y"), "0x0000")
        self.assertTrue(os.path.samefile(os.path.join(self.dir, "a.txt"), os.path.join(self.dir, "b.txt")))


def read_line(stream, prefix, wait=30.0):
    """The next line of a child's output that begins with prefix."""
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        ready, _, _ = select.select([stream], [], [], deadline - time.monotonic())
        if not ready:
            break
        line = stream.readline()
        if not line:
            break
        if line.startswith(prefix):
            return line.rstrip("\n")
    raise AssertionError("no line %r" % prefix)


@unittest.skipUnless(PROBE and SERVER and shutil.which("openssl"), "needs the probe, the test server and openssl")
class LoggedInSessionWithoutOperation(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zyr-idle-")
        self.addCleanup(shutil.rmtree, self.dir)
        file = lambda name: os.path.join(self.dir, name)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", file("key.pem"),
                        "-out", file("cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True, timeout=60)
        with open(file("users"), "w") as f:
            f.write("alice:%s\n" % PASSWORD)
        os.mkdir(file("root"))
        self.errors = open(file("server.err"), "w")
        self.addCleanup(self.errors.close)
        self.server = subprocess.Popen(
            [SERVER, "127.0.0.1", "0", file("key.pem"), file("cert.pem"), file("users"), "root=" + file("root"),
             "terminal"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=self.errors, text=True)
        self.addCleanup(self.stop, self.server)
        self.port = read_line(self.server.stdout, "listening ").split()[1]
        self.ca = file("cert.pem")

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.kill()
        process.wait(timeout=30)
        for stream in (process.stdin, process.stdout, process.stderr):
            if stream is not None:
                stream.close()

    def test_neither_side_spins(self):
        client = subprocess.Popen([PROBE, "terminal", self.port, self.ca, "alice"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, client)
        client.stdin.write(PASSWORD + "\n")
        client.stdin.flush()
        try:
            read_line(client.stdout, "logged in")
        except AssertionError:
            client.kill()
            raise AssertionError("the session did not start: %s" % client.communicate()[1])
        # The server's share is taken in a window of its own right after.
        share = measure("logged-in terminal session, requesting side", client.pid)
        server_share = measure("logged-in terminal session, test server", self.server.pid)
        # The end of its input ends the session.
        out, errors = client.communicate(timeout=30)
        self.assertEqual(client.returncode, 0, errors)
        self.assertIn("logged out", out)
        self.assertLess(share, LIMIT)
        self.assertLess(server_share, LIMIT)


if __name__ == "__main__":
    unittest.main()
