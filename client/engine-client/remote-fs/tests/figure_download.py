"""The IPC download figure beside the facade's: one download of 1 GiB and
one of 10,000 files of 1,000 bytes from the test server, three rounds each,
through the engine program driven over IPC (create to result). Run with
ZYR_ENGINE and ZYR_TEST_SERVER set; prints one FIGURE line per case. The
uploads are testsupport/engine/figure_upload.py."""
import os
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "testsupport", "engine"))
import engine as E  # noqa: E402
import test_engine_operations as T  # noqa: E402
from figure_upload import make_big, make_many, timed_transfer  # noqa: E402
from test_engine import EngineTest, SERVER_PASSWORD, USER  # noqa: E402


class Figure(EngineTest):
    def run_case(self, name, make):
        self.server = E.TestServer(self.work, [(USER, SERVER_PASSWORD)], sessions=20)
        source = make(self.server.root)
        rows = []
        for rnd in range(3):
            landing = os.path.join(self.work, "down%d" % rnd)
            os.makedirs(landing)
            seconds = timed_transfer(self, source_paths=T.texts(source), destination_path=landing,
                                     copy_in_recursive=1, source_host="127.0.0.1", source_port=self.server.port)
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
