"""The demo's server as scripts/run-client.py starts it, driven by the real
engine program as the desktop client drives it: it takes any number of
logins and serves any number of operations, whatever it prints, keeps its
port and password from run to run, and the demo's site joins the user's
sites instead of replacing them."""
import fcntl
import importlib.util
import json
import os
import subprocess
import sys
import time
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testsupport", "engine"))
import engine as E  # noqa: E402
import test_engine as T  # noqa: E402
from test_engine_operations import LIST_LINE, notifications, texts  # noqa: E402

spec = importlib.util.spec_from_file_location("run_client", os.path.join(HERE, "..", "run-client.py"))
run_client = importlib.util.module_from_spec(spec)
spec.loader.exec_module(run_client)

LOGINS, LISTINGS = 20, 1000
F_SETPIPE_SZ = 1031


@unittest.skipUnless(T.ready("ZYR_ENGINE", "ZYR_TEST_SERVER"), "ZYR_ENGINE or ZYR_TEST_SERVER is not set")
class DemoServer(T.EngineTest):
    def start_demo(self):
        self.demo = os.path.join(self.work, "demo")
        server, port, user, password, root = run_client.start_demo_server(E.SERVER, self.demo)
        self.addCleanup(lambda: (server.poll() is None and server.kill(), server.wait()))
        # What the engine tests' helpers ask of their server.
        self.server = types.SimpleNamespace(port=port, dir=self.demo, stop=lambda: None)
        self.key = ""  # the demo's user logs in with a password
        return server, port, user, password, root

    def test_logins_and_listings_without_end(self):
        server, port, user, password, root = self.start_demo()
        # A launcher that read the server's output through a pipe would stop
        # reading it once the server listens: a pipe of 4 KiB fills within a
        # hundred operations.
        if server.stdout is not None:
            fcntl.fcntl(server.stdout.fileno(), F_SETPIPE_SZ, 4096)
        answers = {"term_confirm_known_host": {"accepted": 1}, "term_confirm_user": {"username": user},
                   "term_confirm_passphrase": {"passphrase": password}}
        # The engine as the demo's client starts it: its trust in the demo
        # server's key stays in the demo.
        known_hosts = run_client.demo_environment({}, self.demo)["ZYR_KNOWN_HOSTS"]
        listed = 0
        for login in range(LOGINS):
            # One engine a session, as the desktop client starts them.
            e = self.start_engine(env={"ZYR_KNOWN_HOSTS": known_hosts})
            self.assertEqual(e.begin()["head"]["result"], 0)
            term, reason = self.connect_terminal(e, answers, pub_key_authentication=0)
            self.assertEqual(reason, 0, "login %d" % (login + 1))
            for _ in range(LISTINGS // LOGINS):
                e.data.clear()
                created = e.call("operation_create_listraw", term_id=term, paths=texts("."))
                self.assertEqual(created["head"]["result"], 0)
                op = created["head"]["operation_id"]
                self.assertEqual(e.call("operation_start", term_id=term, operation_id=op)["head"]["result"], 0)
                deadline = time.monotonic() + E.TIMEOUT
                while e.call("operation_is_working", term_id=term, operation_id=op)["fields"]["working"]["value"]:
                    self.assertLess(time.monotonic(), deadline, "listing %d hangs" % (listed + 1))
                    time.sleep(0.005)
                result = e.call("operation_get_result", term_id=term, operation_id=op)["fields"]
                self.assertEqual((result["exit_code"]["value"], result["reason"]["value"]), (0, 0))
                lines = "".join(v[0] for c, v in notifications(e.data, op) if c == LIST_LINE)
                self.assertIn("README.txt", lines)
                e.call("operation_shutdown", term_id=term, operation_id=op)
                e.call("operation_release", term_id=term, operation_id=op)
                listed += 1
            self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
            self.assertEqual(self.end(e), 0)
        self.assertEqual(listed, LISTINGS)
        self.assertIsNone(server.poll(), "the demo server ended")
        with open(known_hosts) as f:
            self.assertEqual([line.split()[0] for line in f], ["[127.0.0.1]:%d" % port])

    def test_the_engine_keeps_the_files_of_its_user_under_the_demos_home(self):
        """The application statistics without a destination go into the
        folder of the engine's own user (as does the delayed-deletion list of
        a sync to the local side), which is not $HOME's: the demo names its
        own."""
        _, _, user, password, root = self.start_demo()
        env = run_client.demo_environment({}, self.demo)
        folder = env["ZYR_USER_FOLDER"]
        self.assertTrue(folder.startswith(env["HOME"] + os.sep), folder)
        answers = {"term_confirm_known_host": {"accepted": 1}, "term_confirm_user": {"username": user},
                   "term_confirm_passphrase": {"passphrase": password}}
        e = self.start_engine(env={k: env[k] for k in ("ZYR_KNOWN_HOSTS", "ZYR_USER_FOLDER")})
        self.assertEqual(e.begin()["head"]["result"], 0)
        term, reason = self.connect_terminal(e, answers, create={"statistics_log_application": 1},
                                             pub_key_authentication=0)
        self.assertEqual(reason, 0)
        local = os.path.join(self.work, "local")
        os.makedirs(local)
        created = e.call("operation_create_transfer", term_id=term, source_paths=texts("README.txt"),
                         destination_path=local, source_host="127.0.0.1", source_port=self.server.port)
        self.assertEqual(created["head"]["result"], 0)
        op = created["head"]["operation_id"]
        self.assertEqual(e.call("operation_start", term_id=term, operation_id=op)["head"]["result"], 0)
        deadline = time.monotonic() + E.TIMEOUT
        while e.call("operation_is_working", term_id=term, operation_id=op)["fields"]["working"]["value"]:
            self.assertLess(time.monotonic(), deadline, "the download hangs")
            time.sleep(0.02)
        result = e.call("operation_get_result", term_id=term, operation_id=op)["fields"]
        self.assertEqual((result["exit_code"]["value"], result["reason"]["value"]), (0, 0))
        e.call("operation_shutdown", term_id=term, operation_id=op)
        e.call("operation_release", term_id=term, operation_id=op)
        self.assertEqual(e.call("term_close", term_id=term)["head"]["result"], 0)
        pid = e.process.pid
        self.assertEqual(self.end(e), 0)
        self.assertTrue(os.path.exists(os.path.join(local, "README.txt")))
        with open(os.path.join(folder, ".statistics.application")) as f:
            rows = f.read().splitlines()
        self.assertTrue(rows[0].startswith("Start Date_Time"), rows)
        self.assertTrue(any(row.endswith(", %d" % pid) for row in rows[1:]), rows)

    def test_a_second_run_keeps_port_password_and_the_users_sites(self):
        server, port, user, password, _ = self.start_demo()
        config = os.path.join(self.work, "config")
        run_client.write_demo_site(config, port, user)
        path = os.path.join(config, "Morvex Selune dialog", "server_conf.repo.json")
        with open(path) as f:
            repository = json.load(f)
        repository["servers"].append({"id": "own-site", "name": "My server", "host": "example.org"})
        with open(path, "w") as f:
            json.dump(repository, f)
        server.kill()
        server.wait()

        again, port2, user2, password2, _ = self.start_demo()
        self.assertEqual((port2, user2, password2), (port, user, password))
        run_client.write_demo_site(config, port2, user2)
        with open(path) as f:
            sites = {s["id"]: s for s in json.load(f)["servers"]}
        self.assertEqual(sorted(sites), ["demo-site", "own-site"])
        self.assertEqual(sites["own-site"]["host"], "example.org")
        self.assertEqual(sites["demo-site"]["portNumber"], port)

    def test_the_client_keeps_home_settings_and_logs_under_the_demo(self):
        env = run_client.demo_environment({"HOME": "/home/someone", "PATH": "/usr/bin"}, self.work)
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            self.assertTrue(env[name].startswith(self.work + os.sep), name)
            self.assertTrue(os.path.isdir(env[name]), name)
        self.assertEqual(env["PATH"], "/usr/bin")
        self.assertEqual(env["ZYR_KNOWN_HOSTS"], os.path.join(env["HOME"], ".zyr", "known_hosts"))
        self.assertEqual(env["ZYR_USER_FOLDER"], os.path.join(env["HOME"], ".zyr"))


# A client that stores a site password as the desktop client does (in the
# default collection of the Secret Service on its session bus) and writes
# down what it met: an item kept from before, the bus, the keyring's pid.
FAKE_CLIENT = r"""#!/usr/bin/python3
import json, os, subprocess, sys
out = {"bus": os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")}
try:
    import secretstorage
    c = secretstorage.dbus_init()
    col = secretstorage.get_default_collection(c)
    out["locked"] = col.is_locked()
    out["before"] = [i.get_secret().decode() for i in col.search_items({"site": "demo-site"})]
    col.create_item("Demo server", {"site": "demo-site"}, b"site password", replace=True)
    out["stored"] = True
    pid = subprocess.run(["dbus-send", "--bus=" + out["bus"], "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                          "string:org.freedesktop.secrets"], capture_output=True, text=True).stdout.split()
    out["keyring"] = int(pid[-1]) if pid else 0
except Exception as e:
    out["error"] = repr(e)
with open(sys.argv[0] + ".json", "w") as f:
    json.dump(out, f)
"""


def have_keyring_tools():
    import shutil
    if not all(shutil.which(p) for p in ("dbus-daemon", "dbus-send", "gnome-keyring-daemon")):
        return False
    return subprocess.run(["/usr/bin/python3", "-c", "import secretstorage"], capture_output=True).returncode == 0


def processes_naming(text):
    """The pids whose command line holds the text."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if text.encode() in f.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


@unittest.skipUnless(have_keyring_tools() and os.environ.get("ZYR_TEST_SERVER"),
                     "no dbus-daemon, gnome-keyring, secretstorage or ZYR_TEST_SERVER")
class DemoKeyring(unittest.TestCase):
    """The run script gives the client the bus and keyring it needs and
    stops them with it."""

    def setUp(self):
        import tempfile
        self.work = tempfile.mkdtemp(prefix="demo-keyring.")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", self.work]))
        self.client = os.path.join(self.work, "fake-client")
        with open(self.client, "w") as f:
            f.write(FAKE_CLIENT)
        os.chmod(self.client, 0o755)

    def run_client(self, demo):
        env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        env["DISPLAY"] = env.get("DISPLAY") or ":0"  # a display is there: no Xvfb of the script's
        command = [sys.executable, os.path.join(HERE, "..", "run-client.py"), "--client", self.client, "--build",
                   self.work]
        if demo:
            command += ["--demo", "--server", os.environ["ZYR_TEST_SERVER"]]
        run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(self.client + ".json") as f:
            return json.load(f), run.stdout

    def test_the_demo_keeps_a_site_password_unasked_in_its_own_keyring_and_stops_it(self):
        met, said = self.run_client(True)
        self.assertNotIn("error", met)
        self.assertFalse(met["locked"])
        self.assertTrue(met["stored"])
        self.assertEqual(met["before"], [])
        self.assertIn("keyring", said)
        # Nothing the script started for the client outlives it.
        self.assertGreater(met["keyring"], 0)
        self.assertFalse(os.path.exists(f"/proc/{met['keyring']}"), "the keyring outlived the client")
        self.assertEqual(processes_naming(os.path.join(self.work, "demo", "bus")), [])
        # The next run finds the password without being asked anything.
        again, _ = self.run_client(True)
        self.assertNotIn("error", again)
        self.assertEqual(again["before"], ["site password"])
        self.assertEqual(processes_naming(os.path.join(self.work, "demo", "bus")), [])

    def test_without_a_session_bus_the_client_gets_one_that_ends_with_it(self):
        met, said = self.run_client(False)
        self.assertTrue(met["bus"].startswith("unix:path=" + os.path.join(self.work, "run", "bus")), met["bus"])
        self.assertIn("kept for this run only", said)
        self.assertNotIn("stored", met)  # no keyring on it
        self.assertEqual(processes_naming(os.path.join(self.work, "run", "bus")), [])


if __name__ == "__main__":
    unittest.main()
