"""The demo's server as scripts/run-client.py starts it, driven by the real
engine program as the desktop client drives it: it takes any number of
logins and serves any number of operations, whatever it prints, keeps its
port and password from run to run, and the demo's site joins the user's
sites instead of replacing them."""
import fcntl
import importlib.util
import json
import os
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


if __name__ == "__main__":
    unittest.main()
