"""The IPC download figure beside the facade's: one download of 1 GiB and
one of 10,000 files of 1,000 bytes from the test server, three rounds each,
through the engine program driven over IPC (create to result). Run with
ZYR_ENGINE and ZYR_TEST_SERVER set; prints one FIGURE line per case. The
uploads are testsupport/engine/figure_upload.py."""
import os
import shutil
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "testsupport", "engine"))
import engine as E  # noqa: E402
import test_engine_operations as T  # noqa: E402
from figure_upload import make_big, make_many  # noqa: E402
from test_engine import EngineTest, SERVER_PASSWORD, USER  # noqa: E402


class Figure(EngineTest):
    def run_case(self, name, make):
        self.server = E.TestServer(self.work, [(USER, SERVER_PASSWORD)], sessions=20)
        source = make(self.server.root)
        rows = []
        for rnd in range(3):
            landing = os.path.join(self.work, "down%d" % rnd)
            os.makedirs(landing)
            e = self.start_engine()
            e.begin(term_proxy_log=0)
            term = e.call("term_create")["head"]["term_id"]
            e.call("term_connect_start", term_id=term, host="127.0.0.1", port=self.server.port, crypt_method=[1, 2],
                   digest_method=[1, 2], transport_char_encoding=[1], transport_timeout=30, pub_key_authentication=0,
                   ssh_key_agent=0, ignore_unknown_ca=1, ignore_revocation=1)
            ans = {"term_confirm_known_host": {"accepted": 1}, "term_confirm_user": {"username": USER},
                   "term_confirm_passphrase": {"passphrase": SERVER_PASSWORD}}
            while e.call("term_connect_is_working", ans, term_id=term)["fields"]["working"]["value"]:
                time.sleep(0.01)
            assert e.call("term_connect_get_result", ans, term_id=term)["fields"]["reason"]["value"] == 0
            t0 = time.monotonic()
            c = e.call("operation_create_transfer", term_id=term, source_paths=T.texts(source),
                       destination_path=landing, copy_in_recursive=1, source_host="127.0.0.1",
                       source_port=self.server.port)
            op = c["head"]["operation_id"]
            e.call("operation_start", term_id=term, operation_id=op)
            while e.call("operation_is_working", term_id=term, operation_id=op)["fields"]["working"]["value"]:
                time.sleep(0.005)
            r = e.call("operation_get_result", term_id=term, operation_id=op)
            seconds = time.monotonic() - t0
            assert r["fields"]["exit_code"]["value"] == 0
            e.call("operation_shutdown", term_id=term, operation_id=op)
            e.call("operation_release", term_id=term, operation_id=op)
            e.call("term_close", term_id=term)
            self.end(e)
            rows.append(seconds)
            shutil.rmtree(landing)
        print("\nFIGURE download", name, ["engine %.2fs" % s for s in rows], flush=True)

    def test_big(self):
        def make(root):
            make_big(os.path.join(root, "big.bin"), 1024)
            return os.path.join(root, "big.bin")
        self.run_case("1GiB", make)

    def test_many(self):
        def make(root):
            make_many(os.path.join(root, "many"), 10000)
            return os.path.join(root, "many")
        self.run_case("10000 files", make)


if __name__ == "__main__":
    unittest.main()
