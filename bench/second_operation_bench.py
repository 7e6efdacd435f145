"""How long a second operation of a terminal session takes to start and to
end while a download runs in the same session over TCP, against the same
operation in an idle session: the real engine program driven as the desktop
client drives it (testsupport/engine), the test server on loopback.

    ZYR_ENGINE=build/_zyr/_pi/terminal/zyr-terminal-proxy \
    ZYR_TEST_SERVER=build/testsupport/zyr_test_server \
    python3 bench/second_operation_bench.py [rounds [case,...]]

For each case (idle; a download of a 6 GiB file at full speed; the same
held at 256 Mbit/s) and operation (mkdir, listing) it prints
the median, the smallest and the largest time from the operation's start
request to its answer ("start") and to the first look that finds it ended
("done", looked at every millisecond), in milliseconds. A case whose
download ended before its rounds did is reported as such."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport", "engine"))
import engine as E  # noqa: E402

USER = "alice"
PASSWORD = "bench-pw-5d1c"
PASSPHRASE = "bench-key-pass-77a0"
DOWNLOAD_BITS_PER_SECOND = 256 << 20
DOWNLOAD_BYTES = 6 << 30


def texts(*items):
    return {"count": len(items), "capacity": len(items), "items": list(items)}


class Session:
    """A test server, an engine and one terminal connected to the server."""

    def __init__(self, work):
        keys = os.path.join(work, "keys")
        os.makedirs(keys)
        self.key = os.path.join(keys, "id")
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", PASSPHRASE, "-f", self.key], check=True)
        shutil.copyfile(self.key + ".pub", os.path.join(keys, USER + ".keys"))
        self.server = E.TestServer(os.path.join(work, "server"), [(USER, PASSWORD)],
                                   options=["authorized-keys=" + os.path.join(keys, "%u.keys")])
        # A session that cannot be made leaves no server or engine behind.
        self.e = None
        try:
            self._connect(work)
        except BaseException:
            if self.e is not None:
                self.e.kill()
            self.server.stop()
            raise

    def _connect(self, work):
        # Sparse: the server reads it at no cost to the disk.
        with open(os.path.join(self.server.root, "big.bin"), "wb") as f:
            f.truncate(DOWNLOAD_BYTES)
        self.local = os.path.join(work, "local")
        os.makedirs(self.local)
        self.e = E.Engine(os.path.join(work, "engine")).connect()
        self._check(self.e.begin(), "proc_begin")
        created = self._check(self.e.call("term_create", application_name="bench"), "term_create")
        self.term = created["head"]["term_id"]
        self._check(self.e.call("term_connect_start", term_id=self.term, host="127.0.0.1", port=self.server.port,
                                crypt_method=[E.AES256_GCM], digest_method=[E.SHA256],
                                transport_char_encoding=[E.UTF8], transport_protocol=E.TCP, transport_timeout=30,
                                ignore_unknown_ca=1, ignore_revocation=1, pub_key_authentication=1,
                                private_key_file=self.key, ssh_key_agent=0, strict_host_key_checking=2),
                    "term_connect_start")
        answers = {"term_confirm_known_host": {"accepted": 1}, "term_confirm_user": {"username": USER},
                   "term_confirm_passphrase": {"passphrase": PASSPHRASE}}
        while self.e.call("term_connect_is_working", answers, term_id=self.term)["fields"]["working"]["value"]:
            time.sleep(0.01)
        result = self._check(self.e.call("term_connect_get_result", answers, term_id=self.term), "connect")
        if result["fields"]["reason"]["value"] != 0:
            raise SystemExit("the terminal did not connect: %s" % result)

    @staticmethod
    def _check(answer, what):
        if answer["head"]["result"] != 0:
            raise SystemExit("%s failed: %s" % (what, answer))
        return answer

    def create(self, name, **fields):
        return self._check(self.e.call(name, term_id=self.term, **fields), name)["head"]["operation_id"]

    def working(self, op):
        return self.e.call("operation_is_working", term_id=self.term, operation_id=op)["fields"]["working"]["value"]

    def release(self, op):
        self.e.call("operation_release", term_id=self.term, operation_id=op)

    def timed(self, name, **fields):
        """Start and done of one operation, in milliseconds."""
        op = self.create(name, **fields)
        began = time.monotonic()
        self._check(self.e.call("operation_start", term_id=self.term, operation_id=op), "operation_start")
        started = time.monotonic()
        while self.working(op):
            time.sleep(0.001)
        done = time.monotonic()
        self._check(self.e.call("operation_get_result", term_id=self.term, operation_id=op), "operation_get_result")
        self.release(op)
        return (started - began) * 1000, (done - began) * 1000

    def start_download(self, limited):
        """A download of a file the server reads and this side writes, at
        full speed or held at a rate."""
        if limited:
            self._check(self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=DOWNLOAD_BITS_PER_SECOND,
                                    recv_limit=DOWNLOAD_BITS_PER_SECOND), "term_modify_bwlimit")
        op = self.create("operation_create_transfer", source_paths=texts("big.bin"), destination_path=self.local,
                         source_host="127.0.0.1", source_port=self.server.port)
        self._check(self.e.call("operation_start", term_id=self.term, operation_id=op), "operation_start")
        # Under way: the file has grown on this side.
        target = os.path.join(self.local, "big.bin")
        while not os.path.exists(target) or os.path.getsize(target) < (8 << 20):
            time.sleep(0.001)
        return op

    def stop_download(self, op):
        self.e.call("operation_abort", term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
        while self.working(op):
            time.sleep(0.01)
        self.release(op)
        for name in os.listdir(self.local):
            os.remove(os.path.join(self.local, name))

    def close(self):
        try:
            self.e.call("term_close", term_id=self.term)
            self.e.call("proc_end")
            self.e.finish()
        finally:
            self.e.kill()
            self.server.stop()


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    cases = sys.argv[2].split(",") if len(sys.argv) > 2 else ["idle", "download", "download-256M"]
    work = tempfile.mkdtemp(prefix="zyr-second-op-")
    session = None
    try:
        session = Session(work)
        operations = (("mkdir", lambda i: session.timed("operation_create_mkd", paths=texts("m" + i))),
                      ("listing", lambda i: session.timed("operation_create_listraw", paths=texts("."))))
        print("%-12s %-8s %-28s %-28s" % ("case", "op", "start ms (median min-max)", "done ms (median min-max)"))
        for case in cases:
            download = session.start_download(case == "download-256M") if case != "idle" else None
            times = {name: [] for name, _ in operations}
            for i in range(rounds):
                for name, run in operations:
                    times[name].append(run("%s%d" % (case, i)))
            ended = ""
            if download is not None:
                if not session.working(download):
                    ended = " (the download ended before the rounds did)"
                session.stop_download(download)
            for name, _ in operations:
                starts = [s for s, _ in times[name]]
                dones = [d for _, d in times[name]]
                print("%-12s %-8s %-28s %-28s" % (case, name, "%.1f (%.1f-%.1f)" % (
                    statistics.median(starts), min(starts), max(starts)), "%.1f (%.1f-%.1f)" % (
                    statistics.median(dones), min(dones), max(dones))) + ended)
    finally:
        if session is not None:
            session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
