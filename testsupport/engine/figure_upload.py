"""The IPC upload figure: one upload of 1 GiB and one of 10,000 files of
1,000 bytes to the test server, three rounds each, through the tools API
directly (zyr_api_probe, its connect timed apart with an empty upload and
taken off) and through the engine program driven over IPC (create to result).
Run with ZYR_ENGINE, ZYR_TEST_SERVER and ZYR_API_PROBE set; prints one FIGURE
line per case."""
import os
import shutil
import subprocess
import time
import unittest

import engine as E
import test_engine_operations as T
from test_engine import EngineTest, SERVER_PASSWORD, USER
PROBE = os.environ.get("ZYR_API_PROBE")

def make_big(path, mib):
    with open(path, "wb") as f:
        block = os.urandom(1 << 20)
        for _ in range(mib):
            f.write(block)

def make_many(path, n):
    os.makedirs(path)
    for i in range(n):
        with open(os.path.join(path, "f%05d" % i), "wb") as f:
            f.write(b"x" * 1000)

def timed_transfer(test, **transfer):
    """Starts an engine, connects it to the test's server by password, runs
    one transfer of the fields given and ends the engine: the seconds from
    the transfer's create to its result."""
    e = test.start_engine()
    e.begin(term_proxy_log=0)
    term = e.call("term_create")["head"]["term_id"]
    e.call("term_connect_start", term_id=term, host="127.0.0.1", port=test.server.port, crypt_method=[1, 2],
           digest_method=[1, 2], transport_char_encoding=[1], transport_timeout=30, pub_key_authentication=0,
           ssh_key_agent=0, ignore_unknown_ca=1, ignore_revocation=1)
    ans = {"term_confirm_known_host": {"accepted": 1}, "term_confirm_user": {"username": USER},
           "term_confirm_passphrase": {"passphrase": SERVER_PASSWORD}}
    while e.call("term_connect_is_working", ans, term_id=term)["fields"]["working"]["value"]:
        time.sleep(0.01)
    assert e.call("term_connect_get_result", ans, term_id=term)["fields"]["reason"]["value"] == 0
    t0 = time.monotonic()
    op = e.call("operation_create_transfer", term_id=term, **transfer)["head"]["operation_id"]
    e.call("operation_start", term_id=term, operation_id=op)
    while e.call("operation_is_working", term_id=term, operation_id=op)["fields"]["working"]["value"]:
        time.sleep(0.005)
    r = e.call("operation_get_result", term_id=term, operation_id=op)
    seconds = time.monotonic() - t0
    assert r["fields"]["exit_code"]["value"] == 0
    e.call("operation_shutdown", term_id=term, operation_id=op)
    e.call("operation_release", term_id=term, operation_id=op)
    e.call("term_close", term_id=term)
    test.end(e)
    return seconds


class Figure(EngineTest):
    def run_case(self, name, source):
        self.server = E.TestServer(self.work, [(USER, SERVER_PASSWORD)], sessions=20)
        cert = os.path.join(self.server.dir, "cert.pem")
        rows = []
        empty = os.path.join(self.work, "empty")
        open(empty, "w").close()
        for rnd in range(3):
            t0 = time.monotonic()
            subprocess.run([PROBE, "127.0.0.1", str(self.server.port), cert, "upload", empty, "empty%d" % rnd],
                           input="%s\n%s\n" % (USER, SERVER_PASSWORD), capture_output=True, text=True, check=True)
            baseline = time.monotonic() - t0
            t0 = time.monotonic()
            p = subprocess.run([PROBE, "127.0.0.1", str(self.server.port), cert, "upload", source, "probe%d" % rnd],
                               input="%s\n%s\n" % (USER, SERVER_PASSWORD), capture_output=True, text=True)
            probe = time.monotonic() - t0 - baseline
            assert p.returncode == 0, p.stdout + p.stderr
            engine = timed_transfer(self, copy_in_recursive=1, source_paths=T.texts(source),
                                    destination_path="engine%d" % rnd, destination_host="127.0.0.1",
                                    destination_port=self.server.port)
            rows.append((probe, engine))
            for n in ("probe%d" % rnd, "engine%d" % rnd):
                q = os.path.join(self.server.root, n)
                if os.path.isdir(q):
                    shutil.rmtree(q)
                elif os.path.exists(q):
                    os.remove(q)
        print("\nFIGURE", name, ["probe %.2fs engine %.2fs" % r for r in rows], flush=True)

    def test_big(self):
        src = os.path.join(self.work, "big.bin")
        make_big(src, 1024)
        self.run_case("1GiB", src)

    def test_many(self):
        src = os.path.join(self.work, "many")
        make_many(src, 10000)
        self.run_case("10000 files", src)

if __name__ == "__main__":
    unittest.main()
