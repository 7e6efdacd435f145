"""The engine's operations driven as the desktop client drives them: uploads
and downloads against the test server with their progress, recording file,
overwrite and file-filter questions; the listing, the working directory,
the operations on remote files and the remote-initiated transfer; abort,
shutdown and release; and clients that leave while an operation runs."""
import fcntl
import itertools
import os
import random
import resource
import shutil
import stat
import statistics
import subprocess
import tempfile
import threading
import time
import unittest

import engine as E
from open_hold import FirstOpenHold
from test_engine import EngineTest, ready

# The sending side's codes; the receiving side's add 0x01000000.
ACCEPTED_FILES, ACCEPTED_DIRS, LISTED, RECORDING = 0x14800000, 0x14400000, 0x14080000, 0x14040000
STARTED, WRITTEN, FINISHED, COMPLETED, FAILED, FILE_FAILURE = (0x04800000, 0x04200000, 0x04400000, 0x04080000,
                                                                0x04040000, 0x04020000)
LIST_LINE, LIST_EXIT_WITH_CODE, LIST_EXIT = 0x01010000, 0x01100000, 0x01080000
WORKING_DIR = 0x02000000
CONFIRM_MODE = 11  # the overwrite mode that asks
# The overwrite modes that keep what a file replaces: renamed beside it,
# or moved into a dated folder.
RENAME_MODE, MOVE_MODE = 13, 14
# The desktop client's saving: each file written through a temporary file,
# kept in the partial folder (the setting's) on an abort.
CLIENT_SAVING = dict(use_atomic_like_saving=1, exchange_atomic_like_saving_params=1,
                     atomic_like_saving_prefix=".part.", atomic_like_saving_suffix="RAND",
                     atomic_like_saving_random_suffix_length=6, atomic_like_saving_keep_on_abort=1)

# A mirror as rsync -rpt makes one: a file sent unless its size and time
# both match, modes and times kept.
RSYNC_MIRROR = dict(sync_ex=1, sync_ex_rsync_compat=1, sync_ex_include_size_ident=1, sync_ex_include_size_different=1,
                    sync_ex_exclude_modified_size_ident=1, preserve_permission=1, preserve_modified=1)


def texts(*items):
    return {"count": len(items), "capacity": len(items), "items": list(items)}


def values_of(code, arguments):
    """How many values follow a code, given those read so far."""
    base = code & ~0x01000000 if code >> 28 == 1 or code >> 24 in (0x05, 0x15) else code
    family = base & 0xFFFF0000
    if family == ACCEPTED_FILES:
        return None  # three numbers, then as many paths as the third
    return {ACCEPTED_DIRS: 2, LISTED: 2, RECORDING: 1, STARTED: 2, WRITTEN: 1, FINISHED: 1, COMPLETED: 0,
            FAILED: 0, FILE_FAILURE: 2, LIST_LINE: 1, 0x01400000: 4, 0x01800000: 0, 0x01200000: 0,
            LIST_EXIT: 0, LIST_EXIT_WITH_CODE: 0, WORKING_DIR: 1}.get(family, 0)


def tree_contents(top):
    """Every file beneath top by its relative path, with its bytes."""
    out = {}
    for d, _, names in os.walk(top):
        for n in names:
            with open(os.path.join(d, n), "rb") as f:
                out[os.path.relpath(os.path.join(d, n), top)] = f.read()
    return out


def tree_file(name):
    """The 100,000 bytes, random but the same each time, that a file of
    that name holds in the trees copy_tree_changed_at_first_open makes."""
    return random.Random(name).randbytes(100000)


def write_named(top, *names):
    """Each name beneath top as a file holding its name, its folders made."""
    for name in names:
        os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
        with open(os.path.join(top, name), "w") as f:
            f.write(name)


def make_deep(top, names):
    """The folders names beneath top, each in the one before, made through
    descriptors so that they may pass PATH_MAX; the deepest one's path."""
    fd = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for name in names:
            os.mkdir(name, dir_fd=fd)
            below = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = below
    finally:
        os.close(fd)
    return os.path.join(top, *names)


class FailingCalls:
    """strace attached to every thread of a running process (and to those
    it starts), failing each of the system calls named (a comma-separated
    list) on path with EIO while held."""

    def __init__(self, pid, path, calls):
        self.pid = pid
        self.path = path
        self.calls = calls

    def __enter__(self):
        threads = os.listdir("/proc/%d/task" % self.pid)
        command = ["strace", "-qq", "-o", "/dev/null", "-f", "-P", self.path, "-e", "trace=" + self.calls,
                   "-e", "inject=%s:error=EIO" % self.calls]
        for thread in threads:
            command += ["-p", thread]
        self.tracer = subprocess.Popen(command, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + E.TIMEOUT
        while not all(self._traced(thread) for thread in threads):
            if self.tracer.poll() is not None or time.monotonic() > deadline:
                raise unittest.SkipTest("strace could not attach")
            time.sleep(0.01)
        return self

    def _traced(self, thread):
        try:
            with open("/proc/%d/task/%s/status" % (self.pid, thread)) as f:
                return any(line.split() == ["TracerPid:", str(self.tracer.pid)] for line in f)
        except FileNotFoundError:
            return True

    def __exit__(self, *_):
        self.tracer.terminate()
        self.tracer.wait()


def connections_to(port):
    """The kernel's record of the connections to a local port."""
    return subprocess.run(["ss", "-tinH", "state", "established", "dst", "127.0.0.1:%d" % port],
                          capture_output=True, text=True, check=True).stdout


def bytes_sent_to(port):
    """What has been sent on the connections to a local port."""
    return sum(int(word.split(":")[1]) for word in connections_to(port).split() if word.startswith("bytes_sent:"))


def bytes_moved_with(port):
    """What this side has written to its connections to a local port and
    read from them: what the kernel has had acknowledged and still holds to
    send, and what it has received less what still waits to be read."""
    written = read = 0
    for line in connections_to(port).splitlines():
        words = line.split()
        if not line.startswith("\t") and len(words) >= 2 and words[0].isdigit():
            waiting, unsent = int(words[0]), int(words[1])
            continue
        counts = {w.split(":")[0]: int(w.split(":")[1]) for w in words
                  if w.startswith(("bytes_acked:", "bytes_received:"))}
        written += counts.get("bytes_acked", 0) + unsent
        read += counts.get("bytes_received", 0) - waiting
    return written, read


def notifications(data, operation_id):
    """The operation's data arguments as (code, values) notifications. The
    engine sends a notification's values one by one, and the answer to a
    request can come between them: a notification whose values have not all
    been read yet is left for a later look."""
    args = [a for a in data if a["operation_id"] == operation_id]
    out = []
    i = 0
    while i < len(args):
        code = args[i]["value"]
        i += 1
        count = values_of(code, args)
        if count is None:
            if i + 3 > len(args):
                break
            count = 3 + args[i + 2]["value"]
        if i + count > len(args):
            break
        out.append((code, [a["value"] for a in args[i:i + count]]))
        i += count
    return out


def process_status(pid, key):
    """The number a process's status gives for key (kB where it is a size)."""
    with open("/proc/%d/status" % pid) as f:
        return next(int(line.split()[1]) for line in f if line.startswith(key + ":"))


class AddressSpaceLimit:
    """Lets a process map room bytes more than it has mapped now, until
    lifted."""

    def __init__(self, pid, room):
        self.pid = pid
        resource.prlimit(pid, resource.RLIMIT_AS,
                         ((process_status(pid, "VmSize") << 10) + room, resource.RLIM_INFINITY))

    def lift(self):
        resource.prlimit(self.pid, resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


class ProcessPeaks:
    """The most memory and threads a process holds from now until stop():
    its peak resident set is reset, its threads are counted as it runs."""

    def __init__(self, pid):
        self.pid = pid
        with open("/proc/%d/clear_refs" % pid, "w") as f:
            f.write("5")
        self.resident, self.threads = process_status(pid, "VmRSS"), 0
        self._running = True
        self._watch = threading.Thread(target=self._count)
        self._watch.start()

    def _count(self):
        while self._running:
            self.threads = max(self.threads, process_status(self.pid, "Threads"))
            time.sleep(0.005)

    def stop(self):
        """The bytes the resident set grew by at its peak, and the most
        threads."""
        self._running = False
        self._watch.join()
        return (process_status(self.pid, "VmHWM") - self.resident) << 10, self.threads


class OperationsTest(EngineTest):
    """A terminal of the engine connected to the test server, and the runs
    of its operations."""

    def setUp(self):
        super().setUp()
        self.start_server()
        self.e = self.start_engine()
        self.assertEqual(self.e.begin()["head"]["result"], 0)
        self.term, reason = self.connect_terminal(self.e)
        self.assertEqual(reason, 0)
        # The port the terminal's session runs to, over which transport.
        self.session_port = self.server.port
        self.transport = "TCP"
        self.local = os.path.join(self.work, "local")
        os.makedirs(self.local)

    # The test server's listening option and the connect's fields of the
    # transports other than TCP.
    TRANSPORTS = {"WebSocket": ("ws", dict(transport_protocol=E.WEBSOCKET, ws_no_secure=1, ws_proxy_direct=1)),
                  "WebSocket over TLS": ("wss", dict(transport_protocol=E.WEBSOCKET, ws_no_secure=0, ws_proxy_direct=1,
                                                     wss_no_check_cert=1)),
                  "Kelv": ("kelv", dict(transport_protocol=E.KELV))}

    def connect_over(self, transport):
        """Moves the test to a server that listens on transport too and a
        new engine's terminal connected to it over that transport."""
        option, fields = self.TRANSPORTS[transport]
        server = self.start_server(options=[option + "=0"])
        self.session_port = server.listening[option]
        self.transport = transport
        if transport == "Kelv":
            fields = dict(fields, kelv_port=self.session_port)
        self.e = self.start_engine()
        self.assertEqual(self.e.begin()["head"]["result"], 0)
        self.term, reason = self.connect_terminal(self.e, port=self.session_port, **fields)
        self.assertEqual(reason, 0)

    def peer(self, upload):
        """The fields that name the server as an upload's destination or a
        download's source."""
        return dict(destination_host="127.0.0.1", destination_port=self.server.port) if upload else \
            dict(source_host="127.0.0.1", source_port=self.server.port)

    def transfer(self, upload, sources, destination, answers=None, **fields):
        created = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(*sources),
                              destination_path=destination, copy_in_recursive=1, **self.peer(upload), **fields)
        return created

    def run_transfer(self, upload, source, destination, **fields):
        """Runs an upload of the local source into the server's destination,
        or a download of the server's source into the local destination,
        each path as its side names it; its id and result."""
        return self.run_operation("operation_create_transfer", source_paths=texts(source),
                                  destination_path=destination, copy_in_recursive=1, **self.peer(upload), **fields)

    def run_operation(self, name, answers=None, **fields):
        """Creates, starts and waits for an operation; its id and result."""
        created = self.e.call(name, term_id=self.term, **fields)
        self.assertEqual(created["head"]["result"], 0, name)
        op = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
        result = self.wait(op, answers)
        self.assertEqual(self.e.call("operation_shutdown", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        return op, result

    def wait(self, op, answers=None):
        deadline = time.monotonic() + E.TIMEOUT
        while self.e.call("operation_is_working", answers, term_id=self.term,
                          operation_id=op)["fields"]["working"]["value"]:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.02)
        result = self.e.call("operation_get_result", answers, term_id=self.term, operation_id=op)
        self.assertEqual(result["head"]["result"], 0)
        return result["fields"]["exit_code"]["value"], result["fields"]["reason"]["value"]

    def copy_tree_both_ways(self, upload, name, back, **fields):
        """Uploads the local folder name into the server's "up", or downloads
        the server's into back; its id, its result, where the folder's
        contents landed and the offset of its side's notification codes."""
        if upload:
            op, result = self.run_operation("operation_create_transfer",
                                            source_paths=texts(os.path.join(self.local, name)),
                                            destination_path="up", copy_in_recursive=1,
                                            destination_host="127.0.0.1", destination_port=self.server.port, **fields)
            return op, result, os.path.join(self.server.root, "up"), 0
        op, result = self.run_operation("operation_create_transfer", source_paths=texts(name), destination_path=back,
                                        copy_in_recursive=1, source_host="127.0.0.1", source_port=self.server.port,
                                        **fields)
        return op, result, os.path.join(back, name), 0x01000000

    def copy_tree_changed_at_first_open(self, upload, change, back, **fields):
        """Copies a folder "tree" of three files (the local one up, the
        server's down; each holds tree_file(its name)) as copy_tree_both_ways
        does, while change(tree) runs as the sender's first open of one of
        them is held; the folder's path and what copy_tree_both_ways returns."""
        tree = os.path.join(self.local if upload else self.server.root, "tree")
        os.makedirs(tree)
        for name in ("f0", "f1", "f2"):
            with open(os.path.join(tree, name), "wb") as f:
                f.write(tree_file(name))
        hold = FirstOpenHold(tree, lambda: change(tree))
        if not hold.holding:
            self.skipTest("holding an open needs fanotify's permission events (root)")
        try:
            copied = self.copy_tree_both_ways(upload, "tree", back, **fields)
        finally:
            hold.close()
        self.assertTrue(hold.changed, upload)
        return (tree,) + copied

    def relative_files_from(self, names, **fields):
        """The fields of a relative mirror (failures skipped) of the names
        a files-from list holds, the list written."""
        sync = dict(RSYNC_MIRROR, fail_action=22, sync_ex_relative=1,
                    sync_ex_files_from=os.path.join(self.work, "list"), **fields)
        with open(sync["sync_ex_files_from"], "w") as f:
            f.write(names)
        return sync

    def make_tree(self):
        tree = os.path.join(self.local, "tree")
        os.makedirs(os.path.join(tree, "sub"))
        sizes = {"a.bin": 300000, "b.txt": 12, os.path.join("sub", "c.bin"): 2 * 1024 * 1024 + 5}
        for name, size in sizes.items():
            with open(os.path.join(tree, name), "wb") as f:
                f.write(os.urandom(size))
        return tree, sizes


@unittest.skipUnless(ready("ZYR_ENGINE", "ZYR_TEST_SERVER"), "ZYR_ENGINE or ZYR_TEST_SERVER is not set")
class Operations(OperationsTest):
    def test_an_upload_and_a_download_report_their_progress_and_results(self):
        tree, sizes = self.make_tree()
        # The sending side counts the bytes the server acknowledges when asked.
        op, result = self.run_operation("operation_create_transfer", source_paths=texts(tree),
                                        destination_path="up", copy_in_recursive=1, notify_ack_seq=1,
                                        destination_host="127.0.0.1", destination_port=self.server.port)
        self.assertEqual(result, (0, 0))
        sent = notifications(self.e.data, op)
        codes = [c for c, _ in sent]
        self.assertEqual(codes[-1], COMPLETED)
        self.assertEqual(sum(v[0] for c, v in sent if c == WRITTEN), sum(sizes.values()))
        # Directories start and finish too.
        finished = {v[0] for c, v in sent if c == FINISHED}
        self.assertEqual(finished, {os.path.join(tree, n) for n in sizes} | {tree, os.path.join(tree, "sub")})
        accepted = [v for c, v in sent if c == ACCEPTED_FILES]
        self.assertEqual(sum(v[2] for v in accepted), len(sizes), "every file counted once")
        self.assertEqual([v for c, v in sent if c == LISTED][-1], [sum(sizes.values())] * 2)
        recording = [v[0] for c, v in sent if c == RECORDING]
        self.assertEqual(len(recording), 1)
        self.assertEqual(os.path.basename(recording[0]), "transfer.%d.%d.%d.out" % (self.e.process.pid, self.term, op))
        with open(recording[0]) as f:
            records = f.read().splitlines()
        self.assertEqual(sum(1 for r in records if r.startswith("OK 0000 FT ")), len(sizes), records)
        for name in sizes:
            with open(os.path.join(tree, name), "rb") as a, open(os.path.join(self.server.root, "up", name), "rb") as b:
                self.assertEqual(a.read(), b.read())
        self.assertTrue(all(a["term_id"] == self.term for a in self.e.data if a["operation_id"] == op))

        back = os.path.join(self.local, "back")
        os.makedirs(back)
        down, result = self.run_operation("operation_create_transfer", source_paths=texts("up"),
                                          destination_path=back, copy_in_recursive=1,
                                          source_host="127.0.0.1", source_port=self.server.port)
        self.assertEqual(result, (0, 0))
        self.assertEqual(down, op + 1)
        sent = notifications(self.e.data, down)
        self.assertEqual(sent[-1][0], COMPLETED + 0x01000000)
        self.assertEqual(sum(v[0] for c, v in sent if c == WRITTEN + 0x01000000), sum(sizes.values()),
                         "the receiving side's last bytes arrive before its end")
        for name in sizes:
            with open(os.path.join(tree, name), "rb") as a, open(os.path.join(back, "up", name), "rb") as b:
                self.assertEqual(a.read(), b.read())
        # Released: the ids answer 2 from now on.
        gone = self.e.call("operation_get_result", term_id=self.term, operation_id=op)
        self.assertEqual(gone["head"]["result"], 2)

    def test_overwrite_and_file_filter_questions_are_asked_and_answered(self):
        tree, sizes = self.make_tree()
        os.makedirs(os.path.join(self.server.root, "dst"))
        with open(os.path.join(self.server.root, "dst", "b.txt"), "w") as f:
            f.write("old")
        with open(os.path.join(self.server.root, "dst", "a.bin"), "w") as f:
            f.write("old")
        answers = {"operation_confirm_transfer_initiator":
                   lambda q: {"yes": 1 if q["fields"]["dest_path"]["value"].endswith("b.txt") else 0, "to_all": 0}}
        _, result = self.run_operation("operation_create_transfer", answers, overwrite_mode=CONFIRM_MODE,
                                       source_paths=texts(os.path.join(tree, "a.bin"), os.path.join(tree, "b.txt")),
                                       destination_path="dst", destination_host="127.0.0.1",
                                       destination_port=self.server.port)
        asked = [q for q in self.e.questions if q["name"] == "operation_confirm_transfer_initiator"]
        self.assertEqual(len(asked), 2)
        self.assertEqual({q["fields"]["source_size"]["value"] for q in asked}, {300000, 12})
        with open(os.path.join(self.server.root, "dst", "b.txt"), "rb") as f, \
                open(os.path.join(tree, "b.txt"), "rb") as g:
            self.assertEqual(f.read(), g.read(), "answered yes: overwritten")
        with open(os.path.join(self.server.root, "dst", "a.bin")) as f:
            self.assertEqual(f.read(), "old", "answered no: kept")

        self.e.questions.clear()
        answers = {"operation_confirm_transfer_initiator_ff":
                   lambda q: {"passed": 0 if q["fields"]["source_path"]["value"].endswith("b.txt") else 1}}
        _, result = self.run_operation("operation_create_transfer", answers, use_file_filter=1,
                                       source_paths=texts(tree), destination_path="filtered", copy_in_recursive=1,
                                       destination_host="127.0.0.1", destination_port=self.server.port)
        asked = [q for q in self.e.questions if q["name"] == "operation_confirm_transfer_initiator_ff"]
        self.assertGreaterEqual(len(asked), len(sizes))
        self.assertTrue(all(q["head"]["term_id"] == self.term for q in asked))
        self.assertFalse(os.path.exists(os.path.join(self.server.root, "filtered", "b.txt")))
        self.assertTrue(os.path.exists(os.path.join(self.server.root, "filtered", "a.bin")))

    def test_a_download_asks_its_own_overwrite_question(self):
        with open(os.path.join(self.server.root, "remote.txt"), "w") as f:
            f.write("new")
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        with open(os.path.join(back, "remote.txt"), "w") as f:
            f.write("old")
        answers = {"operation_confirm_transfer_responder": {"yes": 1, "to_all": 1}}
        op, result = self.run_operation("operation_create_transfer", answers, overwrite_mode=CONFIRM_MODE,
                                        source_paths=texts("remote.txt"), destination_path=back,
                                        source_host="127.0.0.1", source_port=self.server.port)
        self.assertEqual(result, (0, 0))
        asked = [q for q in self.e.questions if q["name"] == "operation_confirm_transfer_responder"]
        self.assertEqual(len(asked), 1)
        self.assertEqual((asked[0]["head"]["term_id"], asked[0]["head"]["operation_id"]), (self.term, op))
        with open(os.path.join(back, "remote.txt")) as f:
            self.assertEqual(f.read(), "new")

    def test_a_suspension_under_an_open_overwrite_question_leaves_the_file_to_the_resumed_run(self):
        # The desktop client suspends a transfer whose overwrite question is
        # open by aborting it and leaving the question unanswered; whether a
        # "no" follows the abort or not, the file is not recorded as
        # declined: the resumed run asks about it again and overwrites it on
        # yes, both ways and over a second transport.
        for transport in "TCP", "WebSocket":
            if transport != "TCP":
                self.connect_over(transport)
            for upload, late_no in itertools.product((True, False), (False, True)):
                with self.subTest(transport=transport, upload=upload, late_no=late_no):
                    name = "q-%s-%d-%d" % (transport, upload, late_no)
                    source_top, back = (self.local, self.server.root) if upload else (self.server.root, self.local)
                    write_named(source_top, os.path.join(name, "a"), os.path.join(name, "b"))
                    os.makedirs(os.path.join(back, name))
                    with open(os.path.join(back, name, "a"), "w") as f:
                        f.write("old")
                    fields = dict(overwrite_mode=CONFIRM_MODE, copy_in_recursive=1, term_id=self.term,
                                  source_paths=texts(os.path.join(self.local, name) if upload else name),
                                  destination_path="." if upload else self.local)
                    fields.update(dict(destination_host="127.0.0.1", destination_port=self.session_port) if upload
                                  else dict(source_host="127.0.0.1", source_port=self.session_port))
                    asking = "operation_confirm_transfer_" + ("initiator" if upload else "responder")
                    op = self.e.call("operation_create_transfer", **fields)["head"]["operation_id"]
                    self.e.questions.clear()
                    self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"],
                                     0)
                    deadline = time.monotonic() + E.TIMEOUT
                    while not any(q["name"] == asking for q in self.e.questions):
                        self.assertLess(time.monotonic(), deadline)
                        self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                        time.sleep(0.02)
                    question = self.e.questions[-1]
                    self.assertEqual(self.e.call("operation_on_abort", term_id=self.term, operation_id=op,
                                                 reason=0x9FFD, immediately=1)["head"]["result"], 0)
                    if late_no:
                        self.e.answer(question, {asking: {"yes": 0, "to_all": 0}})
                    self.assertEqual(self.wait(op), (99, 0x9FFD))
                    self.e.call("operation_release", term_id=self.term, operation_id=op)
                    record = [v[0] for c, v in notifications(self.e.data, op) if c == RECORDING][0]
                    self.e.questions.clear()
                    fields.pop("term_id")
                    _, result = self.run_operation("operation_create_transfer", {asking: {"yes": 1, "to_all": 0}},
                                                   resuming=1, resuming_info_path=record, **fields)
                    self.assertEqual(result, (0, 0))
                    self.assertEqual([q["name"] for q in self.e.questions], [asking], "not asked again")
                    self.assertEqual(tree_contents(os.path.join(back, name)),
                                     tree_contents(os.path.join(source_top, name)))

    def test_a_download_over_a_file_replaces_it_whole_or_not_at_all(self):
        # The engine's own settings, file locks on among them, as the desktop
        # client leaves them. Done, the file is a new one renamed over the
        # old; on a full disk the old one stays as it was, alone.
        new = os.urandom(6 << 20)
        with open(os.path.join(self.server.root, "big.bin"), "wb") as f:
            f.write(new)
        old = os.urandom(64 << 10)
        back = os.path.join(self.local, "back")
        full = os.path.join(self.local, "full")
        os.makedirs(back)
        os.makedirs(full)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", full]).returncode != 0:
            self.skipTest("no mount")
        # The removal of the test's folder cannot take a mount point; it is
        # the first clean-up set up, so it runs last, once this is unmounted.
        self.addCleanup(subprocess.run, ["umount", "-l", full])
        for folder in (back, full):
            with open(os.path.join(folder, "big.bin"), "wb") as f:
                f.write(old)
        before = os.stat(os.path.join(back, "big.bin")).st_ino
        _, result = self.run_operation("operation_create_transfer", source_paths=texts("big.bin"),
                                       destination_path=back, source_host="127.0.0.1", source_port=self.server.port)
        self.assertEqual(result, (0, 0))
        with open(os.path.join(back, "big.bin"), "rb") as f:
            self.assertEqual(f.read(), new)
        self.assertNotEqual(os.stat(os.path.join(back, "big.bin")).st_ino, before, "written in place")
        self.assertEqual(os.listdir(back), ["big.bin"])

        _, result = self.run_operation("operation_create_transfer", source_paths=texts("big.bin"),
                                       destination_path=full, source_host="127.0.0.1", source_port=self.server.port)
        self.assertNotEqual(result[0], 0)
        with open(os.path.join(full, "big.bin"), "rb") as f:
            self.assertEqual(f.read(), old, "a full disk destroyed the old file")
        self.assertEqual(os.listdir(full), ["big.bin"])

    def upload_killed_part_way(self, source, destination, written, **fields):
        """Uploads source at 4 MiB/s from an engine of its own, killed once
        the file written holds a mebibyte; the run's record, and a new
        engine's terminal as the test's."""
        e = self.start_engine()
        self.assertEqual(e.begin()["head"]["result"], 0)
        term, _ = self.connect_terminal(e)
        e.call("term_modify_bwlimit", term_id=term, send_limit=4 << 20, recv_limit=4 << 20)
        created = e.call("operation_create_transfer", term_id=term, source_paths=texts(source),
                         destination_path=destination, destination_host="127.0.0.1", destination_port=self.server.port,
                         **fields)
        op = created["head"]["operation_id"]
        self.assertEqual(e.call("operation_start", term_id=term, operation_id=op)["head"]["result"], 0)
        deadline = time.monotonic() + E.TIMEOUT
        while not (os.path.exists(written) and os.path.getsize(written) >= (1 << 20)):
            self.assertLess(time.monotonic(), deadline)
            e.call("operation_is_working", term_id=term, operation_id=op)
            time.sleep(0.05)
        record = [v[0] for c, v in notifications(e.data, op) if c == RECORDING][0]
        e.kill()
        self.e = self.start_engine()
        self.assertEqual(self.e.begin()["head"]["result"], 0)
        self.term, _ = self.connect_terminal(self.e)
        return record

    def test_a_resumed_upload_continues_the_file_its_partial_folder_holds(self):
        # The desktop client's saving (a temporary file, kept in its partial
        # folder on an abort) and its resume, which checks the part held by
        # digest. The engine is killed part-way; the resumed run continues
        # that very file (its inode becomes the destination) instead of
        # writing the whole file anew beside it, into a folder destination
        # and as a single-file destination alike.
        source = self.big_file()
        saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=".partial")
        self.start_server(sessions=4)
        made = set()
        for destination, name in ((".", "big.bin"), ("single", "single")):
            with self.subTest(destination=destination):
                partial = os.path.join(self.server.root, ".partial", name)
                record = self.upload_killed_part_way(source, destination, partial, **saving)
                kept = os.stat(partial).st_ino
                _, result = self.run_operation("operation_create_transfer", source_paths=texts(source),
                                               destination_path=destination, destination_host="127.0.0.1",
                                               destination_port=self.server.port, resuming=1,
                                               resuming_info_path=record, **saving)
                self.assertEqual(result, (0, 0))
                target = os.path.join(self.server.root, name)
                with open(source, "rb") as a, open(target, "rb") as b:
                    self.assertEqual(a.read(), b.read())
                self.assertEqual(os.stat(target).st_ino, kept, "the partial file was not continued")
                made.add(name)
                self.assertEqual(set(os.listdir(self.server.root)), made, "a partial folder or file stayed")

    def test_a_resumed_upload_whose_overwrite_mode_keeps_the_part_aside_arrives_whole(self):
        # An upload written in place is killed part-way, then resumed from
        # its record under the overwrite modes that keep what a file
        # replaces (renamed beside it, moved into a dated folder). The part
        # went aside and the rest was written after it into a new file:
        # 15,718,400 of 16,777,216 bytes arrived, exit 0.
        source = self.big_file()
        self.start_server(sessions=4)
        target = os.path.join(self.server.root, "big.bin")
        for mode, kept_as_file in ((RENAME_MODE, True), (MOVE_MODE, False)):
            with self.subTest(mode=mode):
                for path in [os.path.join(self.server.root, n) for n in os.listdir(self.server.root)]:
                    shutil.rmtree(path) if os.path.isdir(path) else os.unlink(path)
                record = self.upload_killed_part_way(source, "big.bin", target)
                _, result = self.run_operation("operation_create_transfer", source_paths=texts(source),
                                               destination_path="big.bin", destination_host="127.0.0.1",
                                               destination_port=self.server.port, resuming=1,
                                               resuming_info_path=record, overwrite_mode=mode)
                self.assertEqual(result, (0, 0))
                self.assertEqual(os.path.getsize(target), os.path.getsize(source))
                with open(source, "rb") as a, open(target, "rb") as b:
                    self.assertTrue(a.read() == b.read())
                aside = [n for n in os.listdir(self.server.root) if n != "big.bin"]
                self.assertEqual([os.path.isfile(os.path.join(self.server.root, n)) for n in aside], [kept_as_file])

    def test_a_resume_whose_source_shrank_below_its_part_leaves_no_part_behind_both_ways(self):
        # The desktop client's saving into a partial folder, suspended once a
        # mebibyte arrived; the source is then cut to half a mebibyte and the
        # run resumed. The file arrived whole, but the part, longer than the
        # source, stayed in the partial folder for good (the resume's look
        # kept its claim on it, so the commit took it for another run's).
        saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=".partial")
        for upload in (True, False):
            with self.subTest(upload=upload):
                source = os.path.join(self.local if upload else self.server.root, "big.bin")
                with open(source, "wb") as f:
                    f.write(os.urandom(4 << 20))
                down = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "down")
                os.makedirs(down)
                fields = dict(source_paths=texts(source if upload else "big.bin"),
                              destination_path="up" if upload else down, **self.peer(upload), **saving)
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=4 << 20, recv_limit=4 << 20)
                op = self.e.call("operation_create_transfer", term_id=self.term, **fields)["head"]["operation_id"]
                self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
                part = os.path.join(down, ".partial", "big.bin")
                deadline = time.monotonic() + E.TIMEOUT
                while not (os.path.exists(part) and os.path.getsize(part) >= (1 << 20)):
                    self.assertLess(time.monotonic(), deadline)
                    self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                    time.sleep(0.02)
                self.e.call("operation_on_abort", term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
                self.assertEqual(self.wait(op)[1], 0x9FFD)
                record = [v[0] for c, v in notifications(self.e.data, op) if c == RECORDING][0]
                self.e.call("operation_release", term_id=self.term, operation_id=op)
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=(1 << 30) * 8,
                            recv_limit=(1 << 30) * 8)
                os.truncate(source, 1 << 19)
                _, result = self.run_operation("operation_create_transfer", resuming=1, resuming_info_path=record,
                                               copy_in_recursive=1, **fields)
                self.assertEqual(result, (0, 0))
                self.assertEqual(sorted(tree_contents(down)), ["big.bin"])
                with open(source, "rb") as a, open(os.path.join(down, "big.bin"), "rb") as b:
                    self.assertTrue(a.read() == b.read())
                self.assertEqual(os.listdir(down), ["big.bin"])
                os.unlink(source)

    def test_a_transfer_over_kelv_whose_server_dies_ends_soon_with_its_result(self):
        # The server killed part-way ends an upload or a download as one whose
        # session was lost (0xBFFC) within seconds, its result read as over
        # TCP. The Kelv socket, closed by then, was asked its ends again for
        # the session's statistics, which threw and left an upload's result
        # unreadable (127); and the side that only received sent nothing the
        # server's host could answer with a port-unreachable, and learnt of
        # the loss only from its transport time-out (30 s here) and a close
        # that then waited 10 s for an answer: 43 s.
        for upload in (True, False):
            with self.subTest(upload=upload):
                self.connect_over("Kelv")
                if upload:
                    sources, destination = [self.big_file()], "."
                else:
                    with open(os.path.join(self.server.root, "big.bin"), "wb") as f:
                        f.write(os.urandom(16 << 20))
                    sources, destination = ["big.bin"], os.path.join(self.local, "down")
                    os.makedirs(destination)
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=(4 << 20) * 8,
                            recv_limit=(4 << 20) * 8)
                op = self.transfer(upload, sources, destination, **CLIENT_SAVING)["head"]["operation_id"]
                self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"],
                                 0)
                if upload:
                    self.wait_for_server_bytes(2 << 20, op)
                else:
                    self.wait_for_download_bytes(2 << 20, op)
                self.server.process.kill()
                killed = time.monotonic()
                self.assertEqual(self.wait(op), (0x49, 0xBFFC))
                self.assertLess(time.monotonic() - killed, 8)

    def wait_for_server_bytes(self, count, op):
        """Waits until the files right in the server's root hold count bytes
        while op runs."""
        deadline = time.monotonic() + E.TIMEOUT
        while sum(os.path.getsize(os.path.join(self.server.root, n)) for n in os.listdir(self.server.root)) < count:
            self.assertLess(time.monotonic(), deadline)
            self.e.call("operation_is_working", term_id=self.term, operation_id=op)
            time.sleep(0.02)

    def test_two_resumes_of_one_download_started_together_continue_its_part_once(self):
        # A download suspended part-way with the desktop client's saving, then
        # resumed twice at the same instant into the same folder: one resume
        # continues the part kept in the partial folder, the other takes the
        # file whole through a file of its own, and both end with the file
        # whole. Each looked whether another transfer held the part before
        # holding it itself, and both could find it free: both continued it,
        # one or both then failed to write (0xA005) and at times no file was
        # left (4 of 12 rounds).
        source = os.path.join(self.server.root, "big.bin")
        with open(source, "wb") as f:
            f.write(os.urandom(8 << 20))
        saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=".partial")
        down = os.path.join(self.local, "down")
        fields = dict(term_id=self.term, source_paths=texts("big.bin"), destination_path=down,
                      source_host="127.0.0.1", source_port=self.server.port, **saving)
        for round in range(6):
            os.makedirs(down)
            self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=(4 << 20) * 8, recv_limit=(4 << 20) * 8)
            op = self.e.call("operation_create_transfer", **fields)["head"]["operation_id"]
            self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
            deadline = time.monotonic() + E.TIMEOUT
            while sum(v[0] for c, v in notifications(self.e.data, op) if c == WRITTEN | 0x01000000) < (1 << 20):
                self.assertLess(time.monotonic(), deadline)
                self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                time.sleep(0.02)
            self.e.call("operation_on_abort", term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
            self.wait(op)
            record = [v[0] for c, v in notifications(self.e.data, op) if c == RECORDING][0]
            self.e.call("operation_release", term_id=self.term, operation_id=op)
            self.assertEqual(os.listdir(os.path.join(down, ".partial")), ["big.bin"], round)
            self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=(32 << 20) * 8, recv_limit=(32 << 20) * 8)
            ops = [self.e.call("operation_create_transfer", resuming=1, resuming_info_path=record,
                               **fields)["head"]["operation_id"] for _ in range(2)]
            for op in ops:
                self.e.call("operation_start", term_id=self.term, operation_id=op)
            self.assertEqual([self.wait(op) for op in ops], [(0, 0), (0, 0)], round)
            accepted = sorted(v[1] for op in ops for c, v in notifications(self.e.data, op)
                              if c == ACCEPTED_FILES | 0x01000000)
            self.assertEqual(len(accepted), 2, round)
            self.assertLess(accepted[0], 8 << 20, round)
            self.assertEqual(accepted[1], 8 << 20, round)
            for op in ops:
                self.e.call("operation_shutdown", term_id=self.term, operation_id=op)
                self.e.call("operation_release", term_id=self.term, operation_id=op)
            self.assertEqual(tree_contents(down), {"big.bin": tree_contents(self.server.root)["big.bin"]}, round)
            shutil.rmtree(down)

    def test_two_uploads_of_one_file_at_once_both_end_and_a_live_partial_file_stays(self):
        # Two sessions upload the same file into one folder with the desktop
        # client's saving. The first, limited, still writes its partial file
        # when the second, which found that name taken and wrote through a
        # temporary file, commits: the second took the first's partial file
        # for an earlier run's leftover and removed it, and the first failed
        # at its commit (0xA015). Now the live partial file stays and both
        # end 0, the partial folder going once the first has committed.
        source = self.big_file(8)
        saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=".partial")
        self.start_server(sessions=4)
        upload = dict(source_paths=texts(source), destination_path=".", destination_host="127.0.0.1",
                      destination_port=self.server.port, **saving)
        slow = self.start_engine()
        self.assertEqual(slow.begin()["head"]["result"], 0)
        slow_term, _ = self.connect_terminal(slow)
        slow.call("term_modify_bwlimit", term_id=slow_term, send_limit=8 << 20, recv_limit=8 << 20)
        first = slow.call("operation_create_transfer", term_id=slow_term, **upload)["head"]["operation_id"]
        self.assertEqual(slow.call("operation_start", term_id=slow_term, operation_id=first)["head"]["result"], 0)
        partial = os.path.join(self.server.root, ".partial", "big.bin")
        deadline = time.monotonic() + E.TIMEOUT
        while not (os.path.exists(partial) and os.path.getsize(partial) >= (1 << 20)):
            self.assertLess(time.monotonic(), deadline)
            slow.call("operation_is_working", term_id=slow_term, operation_id=first)
            time.sleep(0.05)
        live = os.stat(partial).st_ino

        self.e = self.start_engine()
        self.assertEqual(self.e.begin()["head"]["result"], 0)
        self.term, _ = self.connect_terminal(self.e)
        _, result = self.run_operation("operation_create_transfer", **upload)
        self.assertEqual(result, (0, 0))
        self.assertTrue(os.path.exists(partial) and os.stat(partial).st_ino == live,
                        "the live partial file was taken for a leftover")

        slow.call("term_modify_bwlimit", term_id=slow_term, send_limit=1 << 40, recv_limit=1 << 40)
        deadline = time.monotonic() + E.TIMEOUT
        while slow.call("operation_is_working", term_id=slow_term, operation_id=first)["fields"]["working"]["value"]:
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)
        ended = slow.call("operation_get_result", term_id=slow_term, operation_id=first)["fields"]
        self.assertEqual((ended["exit_code"]["value"], ended["reason"]["value"]), (0, 0))
        with open(source, "rb") as a, open(os.path.join(self.server.root, "big.bin"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.assertEqual(os.stat(os.path.join(self.server.root, "big.bin")).st_ino, live)
        self.assertEqual(os.listdir(self.server.root), ["big.bin"], "a partial folder or file stayed")

    def test_a_name_part_with_a_separator_is_refused_at_once(self):
        # A backup suffix or a temporary-name prefix holding a "/" would put
        # a file elsewhere than beside its own name. The server's refusal of
        # one is the operation's answer, as for a folder that leads out, not
        # a session ended without a word, which the client would wait out
        # for its transport time-out (30 s) and end "network unavailable"
        # (0xBFFC).
        source = os.path.join(self.local, "src")
        os.makedirs(source)
        with open(os.path.join(source, "f.txt"), "w") as f:
            f.write("new\n")
        os.makedirs(os.path.join(self.server.root, "up"))
        with open(os.path.join(self.server.root, "up", "f.txt"), "w") as f:
            f.write("old\n")
        sync = dict(RSYNC_MIRROR)
        rows = (("backup suffix", dict(sync, sync_ex_backup=1, sync_ex_backup_suffix="/../../x")),
                ("temporary prefix", dict(CLIENT_SAVING, atomic_like_saving_prefix="../")))
        for name, fields in rows:
            with self.subTest(name):
                began = time.monotonic()
                created = self.e.call("operation_create_transfer", term_id=self.term,
                                      source_paths=texts(source + "/"), destination_path="up", copy_in_recursive=1,
                                      destination_host="127.0.0.1", destination_port=self.server.port, **fields)
                op = created["head"]["operation_id"]
                # The refusal may come before the start is answered, which
                # then says the start failed (127).
                started = self.e.call("operation_start", term_id=self.term, operation_id=op)
                self.assertIn(started["head"]["result"], (0, 127))
                self.assertEqual(self.wait(op)[1], 0xAFFE)
                self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"],
                                 0)
                self.assertLess(time.monotonic() - began, 15)
                for above in (self.server.dir, os.path.dirname(self.server.dir)):
                    self.assertNotIn("x", os.listdir(above))
                with open(os.path.join(self.server.root, "up", "f.txt")) as f:
                    self.assertEqual(f.read(), "old\n")

    def test_a_backup_or_temporary_folder_that_is_no_folder_is_told_by_its_cause(self):
        # Such a folder is told by its cause, never as a failed write
        # (0xA005: "the disk may be full...").
        source = os.path.join(self.local, "src")
        os.makedirs(source)
        with open(os.path.join(source, "f.txt"), "w") as f:
            f.write("newer content\n")
        outside = os.path.join(self.work, "outside")
        os.makedirs(outside)
        sync = dict(RSYNC_MIRROR)
        folders = (("backup", dict(sync, sync_ex_backup=1, sync_ex_backup_dir="X")),
                   ("temporary", dict(sync, **CLIENT_SAVING, atomic_like_saving_temp_dir="X")))
        plants = (("link out", lambda d: os.symlink(outside, d), 0xAFFE),
                  ("link to a file", lambda d: os.symlink("g.txt", d), 0xA00A),
                  ("file", lambda d: open(d, "w").close(), 0xA00A),
                  ("dangling link", lambda d: os.symlink("nowhere", d), 0xA001))
        n = 0
        for folder, fields in folders:
            for plant, make, reason in plants:
                with self.subTest(folder=folder, plant=plant):
                    n += 1
                    up = os.path.join(self.server.root, "up%d" % n)
                    os.makedirs(up)
                    for name in ("f.txt", "g.txt"):
                        with open(os.path.join(up, name), "w") as f:
                            f.write("old\n")
                    make(os.path.join(up, "X"))
                    _, result = self.run_operation("operation_create_transfer", source_paths=texts(source + "/"),
                                                   destination_path="up%d" % n, copy_in_recursive=1,
                                                   destination_host="127.0.0.1", destination_port=self.server.port,
                                                   **fields)
                    self.assertEqual(result[1], reason)
                    with open(os.path.join(up, "f.txt")) as f:
                        self.assertEqual(f.read(), "old\n")
                    self.assertEqual(os.listdir(outside), [])

    def test_a_backup_or_temporary_folder_through_a_link_out_is_refused_alike_whatever_is_there(self):
        # The folder's name was looked at through the link: a file outside
        # was told as no folder (0xA00A), a folder or nothing there as a
        # failed write (0xA005) and the link's own folder as outside, so that
        # a peer learnt what lies outside the root.
        source = os.path.join(self.local, "src")
        write_named(source, "f.txt")
        outside = self.outside_behind_link()
        with open(os.path.join(self.server.root, "f.txt"), "w") as f:
            f.write("old\n")
        for there in ("", "file", "dir", "none", "none/deeper", "file/below"):
            folder = os.path.join("out", there) if there else "out"
            for kind, fields in (("backup", dict(sync_ex_backup=1, sync_ex_backup_dir=folder)),
                                 ("temporary", dict(CLIENT_SAVING, atomic_like_saving_temp_dir=folder))):
                with self.subTest(folder=kind, there=there):
                    _, result = self.run_transfer(True, source + "/", ".", **RSYNC_MIRROR, **fields)
                    self.assertEqual(result, (0x5A, 0xAFFE))
                    with open(os.path.join(self.server.root, "f.txt")) as f:
                        self.assertEqual(f.read(), "old\n")
        self.assertEqual(tree_contents(outside), {"file": b"outside\n"})
        self.assertEqual(os.listdir(os.path.join(outside, "dir")), [])

    def test_an_opening_the_server_refuses_without_a_reason_ends_at_once(self):
        # A files-from list on the server's standard input is no list a
        # client may name. The server refuses such an opening by ending its
        # session with a SIGNAL of its reason and then waits for the client
        # to close; the client handed the SIGNAL to its negotiating transfer
        # alone, which had no use for it, and both waited out the transport
        # time-out (30 s), the client ending "network unavailable" (0xBFFC).
        source = os.path.join(self.local, "src")
        os.makedirs(source)
        with open(os.path.join(source, "f.txt"), "w") as f:
            f.write("new\n")
        began = time.monotonic()
        created = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(source + "/"),
                              destination_path="up", copy_in_recursive=1, destination_host="127.0.0.1",
                              destination_port=self.server.port, sync_ex=1, sync_ex_rsync_compat=1,
                              sync_ex_files_from=":-")
        op = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 127)
        self.assertEqual(self.wait(op)[1], 0xFFFE)
        self.assertLess(time.monotonic() - began, 10)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.assertFalse(os.path.exists(os.path.join(self.server.root, "up")))

    def test_a_partial_folder_goes_once_empty_whatever_form_its_setting_takes(self):
        # With the desktop client's saving each file is written in the
        # partial folder beside it, which goes once its file is committed.
        # A setting with a "." level or an empty one names the same folder:
        # with them an empty partial folder stayed in every folder written
        # to, up and down, after a transfer that succeeded.
        tree, _ = self.make_tree()

        def folders(top):
            return sorted(os.path.relpath(d, top) for d, _, _ in os.walk(top))
        for setting in (".partial", ".partial/.", "./p//q/."):
            with self.subTest(setting=setting):
                up, back = os.path.join(self.server.root, "up"), os.path.join(self.local, "back")
                shutil.rmtree(up, ignore_errors=True)
                shutil.rmtree(back, ignore_errors=True)
                os.makedirs(back)
                saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=setting)
                _, result = self.run_operation("operation_create_transfer", source_paths=texts(tree),
                                               destination_path="up", copy_in_recursive=1,
                                               destination_host="127.0.0.1", destination_port=self.server.port,
                                               **saving)
                self.assertEqual(result, (0, 0))
                _, result = self.run_operation("operation_create_transfer", source_paths=texts("up"),
                                               destination_path=back, copy_in_recursive=1,
                                               source_host="127.0.0.1", source_port=self.server.port, **saving)
                self.assertEqual(result, (0, 0))
                for top in (up, os.path.join(back, "up")):
                    self.assertEqual(folders(top), folders(tree), "a partial folder stayed")
                    self.assertEqual(tree_contents(top), tree_contents(tree))
                self.assertEqual(os.listdir(back), ["up"])

    def test_a_two_level_partial_folder_goes_whichever_of_two_uploads_ends_last(self):
        # Two sessions upload a file each into one folder with a partial
        # folder of two levels. The first makes both levels, the second finds
        # them there; each is held at a low rate until its partial file is
        # written, then let go in turn. The one to end last removes the
        # whole partial folder: the second, which had made none of it, took
        # away only its lower level and left ".partial" behind.
        self.start_server(sessions=4)
        big = self.big_file(4)
        sources = []
        for name in ("one.bin", "two.bin"):
            sources.append(os.path.join(self.local, name))
            shutil.copyfile(big, sources[-1])
        saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=".partial/sub")
        for last in (0, 1):
            with self.subTest(ending_last=last):
                running = []
                for source in sources:
                    e = self.start_engine()
                    self.assertEqual(e.begin()["head"]["result"], 0)
                    term, _ = self.connect_terminal(e)
                    e.call("term_modify_bwlimit", term_id=term, send_limit=256 << 10, recv_limit=256 << 10)
                    op = e.call("operation_create_transfer", term_id=term, source_paths=texts(source),
                                destination_path=".", destination_host="127.0.0.1",
                                destination_port=self.server.port, **saving)["head"]["operation_id"]
                    self.assertEqual(e.call("operation_start", term_id=term, operation_id=op)["head"]["result"], 0)
                    partial = os.path.join(self.server.root, ".partial", "sub", os.path.basename(source))
                    deadline = time.monotonic() + E.TIMEOUT
                    while not os.path.exists(partial):
                        self.assertLess(time.monotonic(), deadline)
                        time.sleep(0.02)
                    running.append((e, term, op))
                for e, term, op in (running[1 - last], running[last]):
                    e.call("term_modify_bwlimit", term_id=term, send_limit=1 << 40, recv_limit=1 << 40)
                    deadline = time.monotonic() + E.TIMEOUT
                    while e.call("operation_is_working", term_id=term, operation_id=op)["fields"]["working"]["value"]:
                        self.assertLess(time.monotonic(), deadline)
                        time.sleep(0.05)
                    ended = e.call("operation_get_result", term_id=term, operation_id=op)["fields"]
                    self.assertEqual((ended["exit_code"]["value"], ended["reason"]["value"]), (0, 0))
                self.assertEqual(sorted(os.listdir(self.server.root)), ["one.bin", "two.bin"],
                                 "a partial folder stayed")
                for name in ("one.bin", "two.bin"):
                    os.unlink(os.path.join(self.server.root, name))

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_mirror_that_continues_parts_an_earlier_run_left_gives_their_folders_the_sources_times_both_ways(self):
        # A mirror run again after one broken off, with the desktop client's
        # saving into a partial folder in each folder: each part left is
        # continued, and such a file comes last, after its folder's exit gave
        # the folder the source's time; its rename into the folder and the
        # removal of the emptied partial folder then left the folder with
        # the time of that moment, where rsync -rt gives it the source's.
        saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=".partial")
        sync = dict(RSYNC_MIRROR, preserve_permission_timestamps_on_dir_exit=1)
        judged = os.path.join(self.work, "judged")
        for upload in (True, False):
            with self.subTest(upload=upload):
                source = os.path.join(self.local if upload else self.server.root, "src")
                destination = os.path.join(self.server.root if upload else self.local, "dst")
                for n in range(4):
                    folder = "d%d" % n
                    write_named(source, folder + "/small")
                    data = os.urandom(2 << 20)
                    with open(os.path.join(source, folder, "big"), "wb") as f:
                        f.write(data)
                    os.makedirs(os.path.join(destination, folder, ".partial"))
                    with open(os.path.join(destination, folder, ".partial", "big"), "wb") as f:
                        f.write(data[:1 << 20])
                    os.utime(os.path.join(source, folder), (1500000000 + n, 1500000000 + n))
                _, result = self.run_transfer(upload, source + "/" if upload else "src/",
                                              "dst" if upload else destination, **sync, **saving)
                self.assertEqual(result, (0, 0))
                subprocess.run(["rsync", "-rt", source + "/", judged], check=True)
                self.assertEqual(tree_contents(destination), tree_contents(judged))
                self.assertEqual({n: os.stat(os.path.join(destination, n)).st_mtime for n in os.listdir(judged)},
                                 {n: os.stat(os.path.join(judged, n)).st_mtime for n in os.listdir(judged)})
                for top in (source, destination, judged):
                    shutil.rmtree(top)

    def test_a_partial_folder_goes_once_empty_after_its_destination_folder_was_renamed_both_ways(self):
        # A file written through a two-level partial folder while someone
        # renames the folder it goes to: the file lands in the renamed folder,
        # and the partial folder, found again by its old path to be removed,
        # stayed there empty.
        big = self.big_file(4)
        saving = dict(CLIENT_SAVING, atomic_like_saving_part_dir=".partial/sub")
        for upload in (True, False):
            with self.subTest(upload=upload):
                if upload:
                    source, top = big, os.path.join(self.server.root, "up")
                else:
                    shutil.copyfile(big, os.path.join(self.server.root, "big.bin"))
                    source, top = "big.bin", os.path.join(self.local, "down")
                os.makedirs(os.path.join(top, "d"))
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=256 << 10, recv_limit=256 << 10)
                op = self.transfer(upload, [source], "up/d" if upload else os.path.join(top, "d"),
                                   **saving)["head"]["operation_id"]
                self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"],
                                 0)
                partial = os.path.join(top, "d", ".partial", "sub", "big.bin")
                deadline = time.monotonic() + E.TIMEOUT
                while not os.path.exists(partial):
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.02)
                os.rename(os.path.join(top, "d"), os.path.join(top, "e"))
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=1 << 40, recv_limit=1 << 40)
                self.assertEqual(self.wait(op), (0, 0))
                self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"],
                                 0)
                self.assertEqual(os.listdir(top), ["e"])
                self.assertEqual(os.listdir(os.path.join(top, "e")), ["big.bin"], "a partial folder stayed")
                with open(big, "rb") as sent, open(os.path.join(top, "e", "big.bin"), "rb") as landed:
                    self.assertEqual(sent.read(), landed.read())

    def test_files_with_the_longest_names_arrive_both_ways(self):
        # Names of 248 to 255 bytes, one of two-byte characters, each way,
        # written through a temporary file as the desktop client writes and
        # as rsync -a does: their temporary names were too long for the file
        # system and every such file failed (0xA005).
        names = ["n" * 248, "m" * 255, "\u00e9" * 127 + "z"]
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        for upload in (True, False):
            tree = os.path.join(self.local if upload else self.server.root, "long")
            os.makedirs(tree)
            for name in names:
                with open(os.path.join(tree, name), "w") as f:
                    f.write(name)
            if upload:
                op, result = self.run_operation("operation_create_transfer", source_paths=texts(tree),
                                                destination_path="up", copy_in_recursive=1,
                                                destination_host="127.0.0.1", destination_port=self.server.port,
                                                **CLIENT_SAVING)
                landed = os.path.join(self.server.root, "up")
            else:
                op, result = self.run_operation("operation_create_transfer", source_paths=texts("long"),
                                                destination_path=back, copy_in_recursive=1, source_host="127.0.0.1",
                                                source_port=self.server.port, **CLIENT_SAVING)
                landed = os.path.join(back, "long")
            self.assertEqual(result, (0, 0), upload)
            self.assertEqual(tree_contents(landed), {name: name.encode() for name in names}, upload)

    def test_a_folder_with_a_path_too_long_is_named_to_the_client_and_the_rest_arrives(self):
        # A chain of folders whose path passes 2,048 bytes beside files and
        # folders enough that some come after it in any listing order. Both
        # ways, with the engine's own fail action, the chain's folder that
        # reaches the limit is passed over and named to the client as a file
        # failure; everything else arrives.
        def make(top):
            level = top
            for i in range(15):
                level = os.path.join(level, "%d%s" % (10 + i, "x" * 248))
                os.makedirs(level)
                with open(os.path.join(level, "f.txt"), "w") as f:
                    f.write("%d\n" % i)
            for i in range(12):
                os.makedirs(os.path.join(top, "beside%d" % i))
                for name in ("beside%d/g.txt" % i, "h%d.txt" % i):
                    with open(os.path.join(top, name), "w") as f:
                        f.write(name)
        deep = os.path.join(self.local, "deep")
        make(deep)
        make(os.path.join(self.server.root, "deep"))
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        expected = {k: v for k, v in tree_contents(deep).items() if k.count(os.sep) <= 8}
        for upload in (True, False):
            op, result, landed, offset = self.copy_tree_both_ways(upload, "deep", back)
            self.assertEqual(result[1], 0x9006, upload)
            self.assertEqual(tree_contents(landed), expected, upload)
            failed = [v[1] for c, v in notifications(self.e.data, op) if c == FILE_FAILURE + offset + 0x9006]
            self.assertEqual(len(failed), 1, upload)
            chain = os.path.join("deep", *("%d%s" % (10 + i, "x" * 248) for i in range(9)))
            self.assertTrue(failed[0] == chain or failed[0].endswith("/" + chain), upload)

    def test_a_source_folder_removed_during_the_transfer_names_the_file_that_was_gone(self):
        # The folder goes while the sender's first open of one of its files
        # is held: that file arrives, the next is gone when it comes to be
        # read, and the transfer halts with 0xA001. Both ways the client is
        # told which file was gone, as a file failure with that reason.
        # A file the halt cuts short is left under its own name only when
        # written in place, as rsync --inplace leaves one, and the recording
        # then marks it unfinished (ST or SW), never as arrived; through a
        # temporary file it keeps the temporary name.
        back = os.path.join(self.local, "back")
        for upload, saving in itertools.product((True, False), ({}, CLIENT_SAVING)):
            case = (upload, bool(saving))
            for top in (back, os.path.join(self.server.root, "up")):
                shutil.rmtree(top, ignore_errors=True)
            os.makedirs(back)
            _, op, result, landed, offset = self.copy_tree_changed_at_first_open(upload, shutil.rmtree, back, **saving)
            self.assertEqual(result, (90, 0xA001), case)
            sent = notifications(self.e.data, op)
            failed = [v[1] for c, v in sent if c == FILE_FAILURE + offset + 0xA001]
            self.assertEqual(len(failed), 1, (case, sent))
            name = os.path.basename(failed[0])
            self.assertIn(name, ("f0", "f1", "f2"), failed)
            self.assertFalse(os.path.exists(os.path.join(landed, name)), case)
            with open([v[0] for c, v in sent if c == RECORDING][0]) as f:
                recorded = {os.path.basename(line.split(" ", 4)[4]): line[:2]
                            for line in f.read().splitlines() if line[7:11] == " FT "}
            for other in {"f0", "f1", "f2"} & set(os.listdir(landed)):
                with open(os.path.join(landed, other), "rb") as f:
                    if f.read() != tree_file(other):
                        self.assertIn((saving, recorded[other]), (({}, "ST"), ({}, "SW")), (case, other))

    def test_a_file_that_became_a_folder_or_a_fifo_during_the_transfer_is_told_by_its_kind(self):
        # The files become folders or FIFOs while the sender's first open of
        # one of them is held: that one arrives, and a later one fails by
        # what it now is, both ways: a folder (0xA009, rsync's "Is a
        # directory"), a FIFO as no file to read (0xA003). Read beneath the
        # server's document root, a folder was told as a refused access
        # (0xA003), an upload's as a failed read (0xA008); an upload's open
        # of a FIFO waited for a writer for ever (the test lets one come
        # after 10 s, when nothing else would).
        back = os.path.join(self.local, "back")
        os.makedirs(back)

        def release(tree):
            for name in ("f0", "f1", "f2"):
                try:
                    os.close(os.open(os.path.join(tree, name), os.O_WRONLY | os.O_NONBLOCK))
                except OSError:
                    pass

        for kind, make, reason in (("folder", os.mkdir, 0xA009), ("fifo", os.mkfifo, 0xA003)):
            def into_kind(tree):
                for name in ("f0", "f1", "f2"):
                    os.unlink(os.path.join(tree, name))
                    make(os.path.join(tree, name))

            for upload in (True, False):
                tree = os.path.join(self.local if upload else self.server.root, "tree")
                writer = threading.Timer(10, release, (tree,))
                writer.start()
                try:
                    tree, op, result, landed, offset = self.copy_tree_changed_at_first_open(upload, into_kind, back)
                finally:
                    writer.cancel()
                self.assertEqual(result[1], reason, (kind, upload))
                failed = [c & 0xFFFF for c, v in notifications(self.e.data, op)
                          if c & ~0x01000000 & 0xFFFF0000 == FILE_FAILURE]
                self.assertGreater(len(failed), 0, (kind, upload))
                self.assertEqual(failed, [reason] * len(failed), (kind, upload))
                shutil.rmtree(tree)
                shutil.rmtree(landed, ignore_errors=True)

    def test_a_file_gone_before_its_contents_are_compared_fails_alone_both_ways(self):
        # A mirror that compares contents (rsync -c) over older copies of
        # the same sizes: the files go while the sender's first open of one
        # of them (its digest's) is held. Each fails alone as missing
        # (0xA001) and the older copies stay, where a digest's failure ended
        # the whole transfer as an internal one (0xFFFE).
        checksum = dict(RSYNC_MIRROR, fail_action=22, sync_ex_use_checksum=1, sync_ex_exclude_modified_size_ident=0,
                        sync_ex_include_modified_newer=0, sync_ex_include_modified_ident=0,
                        sync_ex_include_modified_older=0)
        back = os.path.join(self.local, "back")

        def gone(tree):
            for name in ("f0", "f1", "f2"):
                os.unlink(os.path.join(tree, name))

        for upload in (True, False):
            with self.subTest(upload=upload):
                older = os.path.join(self.server.root, "up", "tree") if upload else os.path.join(back, "tree")
                os.makedirs(older)
                for name in ("f0", "f1", "f2"):
                    with open(os.path.join(older, name), "wb") as f:
                        f.write(bytes(b ^ 1 for b in tree_file(name)))
                tree, op, result, _, _ = self.copy_tree_changed_at_first_open(upload, gone, back, **checksum)
                self.assertEqual(result[1], 0xA001)
                failed = [c & 0xFFFF for c, v in notifications(self.e.data, op)
                          if c & ~0x01000000 & 0xFFFF0000 == FILE_FAILURE]
                self.assertEqual(failed, [0xA001] * 3)
                self.assertEqual(tree_contents(older), {n: bytes(b ^ 1 for b in tree_file(n)) for n in ("f0", "f1", "f2")})
                shutil.rmtree(tree)
                shutil.rmtree(older)

    def test_a_file_standing_where_a_folder_goes_fails_the_files_beneath_it_alone(self):
        # A mirror that keeps what the destination has (rsync -a
        # --ignore-existing) meets a file where the source has a folder:
        # the files beneath it fail as beneath no folder (0xA00A, rsync's
        # "Not a directory") and the rest arrive, both ways. Beneath the
        # server's document root the failed look at such a path ended the
        # whole upload as an internal error (0xFFFE).
        sync = dict(RSYNC_MIRROR, sync_ex_ignore_existing=1)
        back = os.path.join(self.local, "back")
        for upload in (True, False):
            source = os.path.join(self.local if upload else self.server.root, "src")
            write_named(source, "was-file/inner", "zz-after")
            destination = os.path.join(self.server.root, "up") if upload else back
            os.makedirs(destination)
            with open(os.path.join(destination, "was-file"), "w") as f:
                f.write("a file\n")
            op, result = self.run_transfer(upload, (source if upload else "src") + "/", "up" if upload else back,
                                           **sync)
            self.assertEqual(result[1], 0xA00A, upload)
            failed = [v[1] for c, v in notifications(self.e.data, op)
                      if c & ~0x01000000 == FILE_FAILURE + 0xA00A]
            self.assertEqual([os.path.basename(p) for p in failed], ["inner"], upload)
            self.assertEqual(tree_contents(destination), {"was-file": b"a file\n", "zz-after": b"zz-after"}, upload)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_backups_in_a_folder_a_file_cannot_replace_stay_as_they_are_run_after_run(self):
        # A mirror with backups (rsync -a --delete --backup) meets a folder
        # where the source has a file: what the folder holds is backed up
        # and the folder stays, as it cannot go, and a backup already there
        # is kept as it is, as rsync keeps it. Each run renamed the
        # backups again (b~ to b~~, then b~~~).
        sync = dict(RSYNC_MIRROR, sync_ex_delete_extraneous_from_destination=1, sync_ex_delete_during=1,
                    sync_ex_backup=1)
        judged = os.path.join(self.work, "judged")
        for upload in (True, False):
            source = os.path.join(self.local if upload else self.server.root, "src")
            destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
            for top in (source, destination, judged):
                shutil.rmtree(top, ignore_errors=True)
            os.makedirs(source)
            with open(os.path.join(source, "was-dir"), "w") as f:
                f.write("a file now\n")
            for top in (destination, judged):
                os.makedirs(os.path.join(top, "was-dir"))
                for name in ("a", "b~"):
                    with open(os.path.join(top, "was-dir", name), "w") as f:
                        f.write(name)
            host = dict(destination_host="127.0.0.1", destination_port=self.server.port) if upload else \
                dict(source_host="127.0.0.1", source_port=self.server.port)
            for run in range(2):
                self.run_operation("operation_create_transfer", source_paths=texts((source if upload else "src") + "/"),
                                   destination_path="up" if upload else destination, copy_in_recursive=1, **host, **sync)
                subprocess.run(["rsync", "-rlpt", "--delete", "--backup", source + "/", judged + "/"],
                               capture_output=True)
                self.assertEqual(tree_contents(destination), tree_contents(judged), (upload, run))
            self.assertEqual(sorted(os.listdir(os.path.join(destination, "was-dir"))), ["a~", "b~"], upload)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_file_whose_backup_cannot_be_made_stays_as_it_was(self):
        # The backup's name is past the longest a name may be: the file found
        # stays, written in place or through a temporary file kept on an
        # abort alike, as rsync leaves it.
        name = "y" * 255
        tree = os.path.join(self.local, "t")
        os.makedirs(tree)
        with open(os.path.join(tree, name), "w") as f:
            f.write("new\n")
        found = os.path.join(self.server.root, "t", name)
        os.makedirs(os.path.dirname(found))
        for kind, fields in (("in place", {}), ("temporary file", CLIENT_SAVING)):
            with self.subTest(kind):
                with open(found, "w") as f:
                    f.write("old\n")
                os.utime(found, (1e9, 1e9))
                _, result = self.run_transfer(True, tree, ".", sync_ex_backup=1, sync_ex_backup_suffix=".bak",
                                              **RSYNC_MIRROR, **fields)
                self.assertNotEqual(result[0], 0)
                with open(found) as f:
                    self.assertEqual(f.read(), "old\n")
                self.assertEqual(os.listdir(os.path.dirname(found)), [name])

    def locked_downloads(self):
        """Downloads of the server's f ("new\\n") over an older local f
        ("old\\n") that this process holds locked, written beside it or in
        place: each way's name, its fields and the local f's path, under the
        lock."""
        with open(os.path.join(self.server.root, "f"), "w") as f:
            f.write("new\n")
        found = os.path.join(self.local, "f")
        for kind, fields in (("beside", {}), ("in place", dict(RSYNC_MIRROR, sync_ex_inplace=1))):
            with open(found, "w") as f:
                f.write("old\n")
            os.utime(found, (1e9, 1e9))
            with open(found, "rb") as held:
                fcntl.flock(held, fcntl.LOCK_EX)
                yield kind, fields, found

    def test_a_file_another_writer_holds_locked_is_left_to_it_when_locks_are_asked(self):
        # With file locks asked, the writer waits for the lock on the file it
        # replaces, as many tries as set, and fails without it. A file found
        # at the destination is written beside it and renamed over it: only
        # that new file was locked, and the one another process held locked
        # was replaced under it, exit 0.
        locks = dict(use_file_lock=1, file_lock_retries=2, file_lock_retry_interval=1)
        for kind, fields, found in self.locked_downloads():
            _, result = self.run_transfer(False, "f", self.local, **locks, **fields)
            self.assertEqual(result, (0x5A, 1), kind)
            with open(found) as f:
                self.assertEqual(f.read(), "old\n", kind)
            self.assertEqual(os.listdir(self.local), ["f"], kind)
        _, result = self.run_transfer(False, "f", self.local, **locks)
        self.assertEqual(result, (0, 0))
        with open(found) as f:
            self.assertEqual(f.read(), "new\n")

    def test_a_transfer_waiting_for_a_lock_another_process_holds_ends_at_an_abort(self):
        # By default a lock is waited for until had: the writer's on the
        # file it replaces, the reader's on the file it reads (a mirror
        # written in place reads the old file first, an upload its source).
        # The wait answered no abort: the transfer's end waited for it in
        # turn, and the engine answered its client no more until the other
        # process let go.
        def aborted(upload, source, destination, fields):
            op = self.transfer(upload, [source], destination, **fields)["head"]["operation_id"]
            self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
            time.sleep(1)
            self.assertEqual(self.e.call("operation_abort", term_id=self.term, operation_id=op, reason=0x9FFD,
                                         immediately=1)["head"]["result"], 0)
            result = self.wait(op)
            self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
            return result

        for kind, fields, found in self.locked_downloads():
            exit_code, reason = aborted(False, "f", self.local, fields)
            self.assertNotEqual(exit_code, 0, kind)
            self.assertEqual(reason, 0x9FFD, kind)
            with open(found) as f:
                self.assertEqual(f.read(), "old\n", kind)
        with open(found, "rb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            exit_code, reason = aborted(True, found, "up", {})
        self.assertNotEqual(exit_code, 0)
        self.assertEqual(reason, 0x9FFD)
        self.assertFalse(os.path.exists(os.path.join(self.server.root, "up")))

    def test_a_transfer_waiting_for_a_lock_another_process_holds_leaves_the_others_of_its_session_going(self):
        # The writer waited for the lock (until had, by default) once the
        # file's data came; the data filled its queue, and then the session's
        # one receiving thread waited for room there: every other transfer
        # of the session stood still, and the engine answered no new
        # operation of it within its client's time-out, until the other
        # process let go. Both ways, written beside the file and in place.
        size = 16 << 20
        other = os.urandom(size)
        for upload in (False, True):
            if upload:
                # The server locks what it writes only when told to.
                self.start_server(options=["file-lock"])
                self.e = self.start_engine()
                self.assertEqual(self.e.begin()["head"]["result"], 0)
                self.term, reason = self.connect_terminal(self.e)
                self.assertEqual(reason, 0)
            for kind, fields in (("beside", {}), ("in place", dict(RSYNC_MIRROR, sync_ex_inplace=1))):
                with self.subTest(upload=upload, kind=kind):
                    source_top = self.local if upload else self.server.root
                    destination_top = os.path.join(self.server.root if upload else self.local, "in")
                    shutil.rmtree(destination_top, ignore_errors=True)
                    os.makedirs(destination_top)
                    new = os.urandom(size)
                    for name, data in (("locked.bin", new), ("other.bin", other)):
                        with open(os.path.join(source_top, name), "wb") as f:
                            f.write(data)
                    source = lambda name: os.path.join(source_top, name) if upload else name
                    destination = "in" if upload else destination_top
                    found = os.path.join(destination_top, "locked.bin")
                    with open(found, "w") as f:
                        f.write("old\n")
                    os.utime(found, (1e9, 1e9))
                    with open(found, "rb") as held:
                        fcntl.flock(held, fcntl.LOCK_EX)
                        waiting = self.start_operation("operation_create_transfer",
                                                       source_paths=texts(source("locked.bin")),
                                                       destination_path=destination, use_file_lock=1,
                                                       **self.peer(upload), **fields)
                        # Room for the waiting file's data to fill its queue.
                        time.sleep(2)
                        _, result = self.run_transfer(upload, source("other.bin"), destination)
                        self.assertEqual(result, (0, 0))
                        with open(os.path.join(destination_top, "other.bin"), "rb") as f:
                            self.assertEqual(f.read(), other)
                        with open(found) as f:
                            self.assertEqual(f.read(), "old\n")
                    self.assertEqual(self.wait(waiting), (0, 0))
                    with open(found, "rb") as f:
                        self.assertEqual(f.read(), new)

    def test_a_download_again_of_a_file_whose_download_was_cancelled_ends_with_the_others_of_its_session(self):
        # The new download writes beside the file the cancelled one wrote in
        # place, and waits for that one's lock. The cancelled writer kept it
        # until its transfer ended, which took the session's one receiving
        # thread; that thread waited for room in the new download's queue,
        # full while it waited for the lock: nothing of the session moved
        # any more, the other download and an upload beside them with it,
        # even once the limit was lifted (5 of 5 runs under 256 KiB/s).
        # Without a limit the cancel ends before the new download's data
        # fills its queue.
        rate, size = 256 << 10, 8 << 20
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        contents = {}
        for name in ("again.bin", "other.bin"):
            contents[name] = os.urandom(size)
            with open(os.path.join(self.server.root, name), "wb") as f:
                f.write(contents[name])
        upload = os.path.join(self.local, "up.bin")
        with open(upload, "wb") as f:
            f.write(os.urandom(size))
        self.assertEqual(self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8,
                                     recv_limit=rate * 8)["head"]["result"], 0)
        down = lambda name: self.start_operation("operation_create_transfer", source_paths=texts(name),
                                                 destination_path=back, **self.peer(False))
        cancelled, other = down("again.bin"), down("other.bin")
        up = self.start_operation("operation_create_transfer", source_paths=texts(upload),
                                  destination_path="up.bin", **self.peer(True))
        deadline = time.monotonic() + E.TIMEOUT
        while not os.path.exists(os.path.join(back, "again.bin")):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.05)
        time.sleep(1)
        self.e.call("operation_on_abort", term_id=self.term, operation_id=cancelled, reason=0x9FFD, immediately=1)
        again = down("again.bin")
        time.sleep(2)
        unlimited = (1 << 64) - 1
        self.assertEqual(self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=unlimited,
                                     recv_limit=unlimited)["head"]["result"], 0)
        self.assertEqual(self.wait(cancelled)[1], 0x9FFD)
        for op in (again, other, up):
            self.assertEqual(self.wait(op), (0, 0))
        for name, content in contents.items():
            with open(os.path.join(back, name), "rb") as f:
                self.assertEqual(f.read(), content, name)
        with open(os.path.join(self.server.root, "up.bin"), "rb") as f, open(upload, "rb") as g:
            self.assertEqual(f.read(), g.read())

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_mirror_with_backups_that_fills_the_disk_keeps_the_old_files_for_the_next_run_both_ways(self):
        # rsync -rt --backup (beside the file, or into a folder) over two old
        # files onto a disk with room for only one new one, then again once
        # there is room. An old file was moved aside before the new one was
        # written, so the full disk left a cut file at its name,
        # and the second run backed that up over the old one: its contents
        # were lost where rsync keeps them.
        new = {name: os.urandom(3 << 20) for name in ("a.bin", "b.bin")}
        old = {name: os.urandom(3 << 19) for name in new}
        named = {**{v: "new " + k for k, v in new.items()}, **{v: "old " + k for k, v in old.items()}}
        for backup_dir in ("", "BK"):
            for upload in (True, False):
                with self.subTest(backup_dir=backup_dir, upload=upload):
                    source = os.path.join(self.local if upload else self.server.root, "src")
                    os.makedirs(source, exist_ok=True)
                    for name, data in new.items():
                        with open(os.path.join(source, name), "wb") as f:
                            f.write(data)
                    into = dict(sync_ex_backup_dir=backup_dir) if backup_dir else {}
                    made = {}
                    for side in ("ours", "judged"):
                        top = os.path.join(self.server.root if upload and side == "ours" else self.work, side)
                        os.makedirs(top)
                        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", top]).returncode != 0:
                            self.skipTest("no mount")
                        try:
                            os.makedirs(os.path.join(top, "src"))
                            for name, data in old.items():
                                with open(os.path.join(top, "src", name), "wb") as f:
                                    f.write(data)
                                os.utime(os.path.join(top, "src", name), (1e9, 1e9))
                            for run in range(2):
                                if run:
                                    subprocess.run(["mount", "-o", "remount,size=64m", top], check=True)
                                if side == "ours":
                                    _, result = self.run_transfer(upload, source if upload else "src",
                                                                  side if upload else top, sync_ex_backup=1,
                                                                  **RSYNC_MIRROR, **into)
                                    self.assertEqual(result, (0, 0) if run else (0x5A, 0xBFFD), run)
                                else:
                                    subprocess.run(["rsync", "-rt", "--backup", source, top] +
                                                   (["--backup-dir=" + backup_dir] if backup_dir else []),
                                                   capture_output=True)
                                made.setdefault(side, []).append(sorted(
                                    (k, named.get(v, "%d other bytes" % len(v))) for k, v in tree_contents(top).items()))
                        finally:
                            subprocess.run(["umount", "-l", top], check=True)
                            os.rmdir(top)
                    # Which file the disk has room for depends on the order
                    # the files come in; each old one is kept whole somewhere.
                    for state in made["ours"][:1] + made["judged"][:1]:
                        self.assertEqual(sorted(v for _, v in state if v.startswith("old")), ["old a.bin", "old b.bin"])
                        self.assertFalse([v for _, v in state if "other" in v])
                    self.assertEqual(made["ours"][1], made["judged"][1])

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_mirror_with_backups_keeps_the_mode_of_each_file_it_replaces_as_rsync_does_both_ways(self):
        # rsync -rt --backup (without -p) gives a file it replaces that file's
        # own mode and a new one the source's. The files replaced took the
        # source's mode, as made new after the old one was moved aside; once
        # written beside it, one that came after a file passed over or made
        # new still did, its name not looked at before its backup.
        sync = dict(RSYNC_MIRROR, preserve_permission=0, sync_ex_backup=1)
        for backup_dir in ("", "BK"):
            for upload in (True, False):
                with self.subTest(backup_dir=backup_dir, upload=upload):
                    into = dict(sync_ex_backup_dir=backup_dir) if backup_dir else {}
                    source = os.path.join(self.local if upload else self.server.root, "src")
                    made = {}
                    for side in ("ours", "judged"):
                        destination = os.path.join(self.server.root if upload and side == "ours" else self.work, side)
                        for top, modes in ((source, {"f": 0o755, "g": 0o644, "n": 0o751, "same": 0o700}),
                                           (destination, {"f": 0o600, "g": 0o640, "same": 0o644})):
                            write_named(top, *modes)
                            for name, mode in modes.items():
                                os.chmod(os.path.join(top, name), mode)
                                os.utime(os.path.join(top, name), (1e9 if top == destination and name != "same"
                                                                   else 2e9,) * 2)
                        if side == "ours":
                            _, result = self.run_transfer(upload, (source if upload else "src") + "/",
                                                          side if upload else destination, **sync, **into)
                            self.assertEqual(result, (0, 0))
                        else:
                            subprocess.run(["rsync", "-rt", "--backup", source + "/", destination] +
                                           (["--backup-dir=" + backup_dir] if backup_dir else []), check=True)
                        made[side] = {os.path.relpath(os.path.join(d, n), destination):
                                      oct(os.stat(os.path.join(d, n)).st_mode)
                                      for d, _, names in os.walk(destination) for n in names}
                        shutil.rmtree(destination)
                    shutil.rmtree(source)
                    self.assertEqual(made["ours"], made["judged"])

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_file_written_in_place_with_a_backup_arrives_whole_beside_it_both_ways(self):
        # rsync -a --inplace --backup over older copies of another time. The
        # first part a copy shares with its source was taken as already
        # written, and the backup then moved the copy aside: "same" arrived
        # empty and "longer" as "-LONGER", exit 0, each backup whole.
        files = {"same": (b"SAME", b"SAME"), "longer": (b"SAME-LONGER", b"SAME"), "shorter": (b"SA", b"SAME"),
                 "other": (b"ABCD", b"WXYZ")}
        sync = dict(RSYNC_MIRROR, sync_ex_inplace=1, sync_ex_backup=1)
        for backup_dir in ("", "BK"):
            for upload in (True, False):
                with self.subTest(backup_dir=backup_dir, upload=upload):
                    source = os.path.join(self.local if upload else self.server.root, "src")
                    made = {}
                    for side in ("ours", "judged"):
                        destination = os.path.join(self.server.root if upload and side == "ours" else self.work,
                                                   "dst-" + side)
                        for top, which in ((source, 0), (destination, 1)):
                            os.makedirs(top, exist_ok=True)
                            for name, contents in files.items():
                                with open(os.path.join(top, name), "wb") as f:
                                    f.write(contents[which])
                                os.utime(os.path.join(top, name), (2e9 if which == 0 else 1e9,) * 2)
                        into = dict(sync_ex_backup_dir=backup_dir) if backup_dir else {}
                        if side == "ours":
                            _, result = self.run_transfer(upload, (source if upload else "src") + "/",
                                                          "dst-ours" if upload else destination, **sync, **into)
                            self.assertEqual(result, (0, 0))
                        else:
                            subprocess.run(["rsync", "-a", "--inplace", "--backup"] +
                                           (["--backup-dir=" + backup_dir] if backup_dir else []) +
                                           [source + "/", destination], check=True)
                        made[side] = tree_contents(destination)
                        shutil.rmtree(destination)
                    shutil.rmtree(source)
                    self.assertEqual(made["ours"], made["judged"])

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_mirror_that_deletes_leaves_its_backup_folder_inside_it_alone_run_after_run_both_ways(self):
        # rsync -rt --delete --backup --backup-dir=BK twice over changed files
        # and ones the source lacks, judged with BK protected (P /BK/): the
        # backup folder is the run's own, never extraneous. The second run
        # took the first run's BK for extraneous and moved what it held into
        # BK/BK while the writer moved this run's backups into BK, taking up
        # some of those too: which backups were lost or moved differed from
        # round to round.
        changed = ["a%02d" % i for i in range(20)] + ["d/b%02d" % i for i in range(20)]
        extra = ["x%02d" % i for i in range(20)] + ["d/y"]
        for when, field in (("during", "sync_ex_delete_during"), ("after", "sync_ex_delete_after")):
            sync = dict(RSYNC_MIRROR, sync_ex_delete_extraneous_from_destination=1, sync_ex_backup=1,
                        sync_ex_backup_dir="BK", **{field: 1})
            for upload in (True, False):
                for round_ in range(3):
                    with self.subTest(when=when, upload=upload, round=round_):
                        source = os.path.join(self.local if upload else self.server.root, "src")
                        made = {}
                        for side in ("ours", "judged"):
                            destination = os.path.join(self.server.root if upload and side == "ours" else self.work,
                                                       side)
                            write_named(destination, *changed, *extra)
                            for name in changed:
                                os.utime(os.path.join(destination, name), (1e9, 1e9))
                            for run in range(2):
                                shutil.rmtree(source, ignore_errors=True)
                                for name in changed:
                                    write_named(source, name)
                                    with open(os.path.join(source, name), "a") as f:
                                        f.write(" run %d" % run)
                                    os.utime(os.path.join(source, name), (2e9 + run,) * 2)
                                if side == "ours":
                                    _, result = self.run_transfer(upload, (source if upload else "src") + "/",
                                                                  side if upload else destination, **sync)
                                    self.assertEqual(result, (0, 0), run)
                                else:
                                    subprocess.run(["rsync", "-rt", "--delete-" + when, "--backup", "--backup-dir=BK",
                                                    "--filter=P /BK/", source + "/", destination], check=True)
                                made.setdefault(side, []).append(tree_contents(destination))
                            shutil.rmtree(destination)
                        shutil.rmtree(source)
                        self.assertEqual((made["judged"][1]["BK/a00"], made["judged"][1]["BK/x00"]),
                                         (b"a00 run 0", b"x00"))
                        self.assertEqual(made["ours"], made["judged"])

    def test_a_mirror_that_keeps_what_it_replaces_keeps_every_runs_dated_backups_both_ways(self):
        # Copy mode SYNC under the overwrite modes that keep what a file
        # replaces: renamed beside it with its time, or moved into the dated
        # folder beside it. Each run took the earlier runs' backups for
        # extraneous and deleted them, so that only the last run's were
        # left; what the source no longer holds still goes.
        for upload in (True, False):
            for mode in (RENAME_MODE, MOVE_MODE):
                with self.subTest(upload=upload, mode=mode):
                    source = os.path.join(self.local if upload else self.server.root, "src")
                    destination = os.path.join(self.server.root if upload else self.local, "dst")
                    write_named(destination, "gone", "d/gone")
                    for run in range(3):
                        for name in ("a", "d/b"):
                            write_named(source, name)
                            with open(os.path.join(source, name), "a") as f:
                                f.write(" run %d" % run)
                            os.utime(os.path.join(source, name), (1e9 + run,) * 2)
                        _, result = self.run_transfer(upload, (source if upload else "src") + "/",
                                                      "dst" if upload else destination, copy_mode=5,
                                                      overwrite_mode=mode)
                        self.assertEqual(result, (0, 0), run)
                    kept = tree_contents(destination)
                    self.assertEqual(sorted(kept.values()), sorted(b"%s run %d" % (name, run) for run in range(3)
                                                                   for name in (b"a", b"d/b")))
                    backups = [name for name in kept if name not in ("a", "d/b")]
                    self.assertEqual(len(backups), 4, backups)
                    shutil.rmtree(source)
                    shutil.rmtree(destination)

    def test_a_download_keeps_its_backups_in_an_absolute_folder_as_rsync_does(self):
        # rsync -rt --backup --backup-dir=ABSOLUTE puts the file it replaces
        # there. The server refused the download at its start as if the
        # folder were one of its own (0xAFFE), where it is the client's. A
        # backup is a rename: into a folder on another file system (/dev/shm)
        # it cannot be made, and the file fails alone (0xA005), the one it
        # would replace left as it was, where rsync copies it across.
        rows = [(os.path.join(self.work, "kept"), True)]
        if os.path.isdir("/dev/shm") and os.stat("/dev/shm").st_dev != os.stat(self.work).st_dev:
            rows.append((tempfile.mkdtemp(prefix="zyr-engine-", dir="/dev/shm"), False))
        write_named(os.path.join(self.server.root, "src"), "f")
        try:
            for top, renamed in rows:
                with self.subTest(top=top):
                    made = {}
                    for side in ("ours", "judged"):
                        destination = os.path.join(self.work, side)
                        os.makedirs(os.path.join(destination, "src"))
                        with open(os.path.join(destination, "src", "f"), "w") as f:
                            f.write("old")
                        kept = os.path.join(top, side)
                        if side == "ours":
                            _, result = self.run_transfer(False, "src", destination, sync_ex_backup=1,
                                                          sync_ex_backup_dir=kept, **RSYNC_MIRROR)
                            self.assertEqual(result, (0, 0) if renamed else (0x5A, 0xA005))
                        else:
                            subprocess.run(["rsync", "-rt", "--backup", "--backup-dir=" + kept,
                                            os.path.join(self.server.root, "src"), destination], check=True)
                        made[side] = (tree_contents(destination), tree_contents(kept))
                        shutil.rmtree(destination)
                    self.assertEqual(made["judged"], ({"src/f": b"f"}, {"src/f": b"old"}))
                    self.assertEqual(made["ours"], made["judged"] if renamed else ({"src/f": b"old"}, {}))
        finally:
            for top, _ in rows:
                shutil.rmtree(top, ignore_errors=True)

    def test_a_backup_folder_that_climbs_out_of_the_destination_is_told_as_outside_both_ways(self):
        # The server refuses such a folder at the opening (0xAFFE), which the
        # start answers as failed (127) and the result names. A download,
        # whose own side may name an absolute folder but none beneath the
        # destination that climbs out of it, failed each file as a failed
        # write (0xA005: "the disk may be full...").
        rows = [(True, "../x"), (True, "a/../../x"), (True, os.path.join(self.work, "x")), (False, "../x"),
                (False, "a/../../x")]
        for upload, folder in rows:
            with self.subTest(upload=upload, folder=folder):
                source = os.path.join(self.local if upload else self.server.root, "src")
                top = os.path.join(self.server.root if upload else self.local, "dst")
                write_named(source, "f")
                write_named(top, "f")
                with open(os.path.join(top, "f"), "w") as f:
                    f.write("old")
                created = self.e.call("operation_create_transfer", term_id=self.term,
                                      source_paths=texts(source + "/" if upload else "src/"),
                                      destination_path="dst" if upload else top, copy_in_recursive=1,
                                      **self.peer(upload), **RSYNC_MIRROR, sync_ex_backup=1,
                                      sync_ex_backup_dir=folder)
                op = created["head"]["operation_id"]
                started = self.e.call("operation_start", term_id=self.term, operation_id=op)
                self.assertIn(started["head"]["result"], (0, 127))
                self.assertEqual(self.wait(op), (0x5A, 0xAFFE))
                self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"],
                                 0)
                self.assertEqual(tree_contents(top), {"f": b"old"})
                self.assertFalse(os.path.exists(os.path.join(self.work, "x")))
                self.assertFalse(os.path.exists(os.path.join(os.path.dirname(top), "x")))
                shutil.rmtree(top)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_the_folders_a_files_from_list_names_arrive_with_their_times_both_ways(self):
        # Names read from a files-from list keep the folders above them
        # (rsync -rt --files-from, relative). A download, whose source folder
        # is named from the server's working directory, looked for those
        # folders beneath that folder twice over: each was told missing
        # (0xA001, the transfer failing) and kept the time of its making.
        sync = self.relative_files_from("a/b/x\nc\n", preserve_permission_timestamps_on_dir_exit=1)
        for upload in (True, False):
            source = os.path.join(self.local if upload else self.server.root, "src")
            write_named(source, "a/b/x", "a/y", "c")
            for folder in ("a/b", "a"):
                os.utime(os.path.join(source, folder), (1700000000, 1700000000))
            destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
            op, result = self.run_transfer(upload, source if upload else "src", "up" if upload else destination, **sync)
            self.assertEqual(result, (0, 0), upload)
            judged = os.path.join(self.work, "judged")
            subprocess.run(["rsync", "-rt", "--files-from=" + sync["sync_ex_files_from"], source + "/", judged + "/"],
                           check=True)
            self.assertEqual(tree_contents(destination), tree_contents(judged), upload)
            for folder in ("a/b", "a"):
                self.assertEqual(os.stat(os.path.join(destination, folder)).st_mtime, 1700000000, (upload, folder))
            shutil.rmtree(source)
            shutil.rmtree(judged)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_files_from_mirror_deletes_what_a_named_folder_no_longer_holds_both_ways(self):
        # rsync -rt --delete --files-from deletes beneath a folder the list
        # names what the source's folder no longer holds, and keeps what it
        # holds. The sending side looked the destination's entries up
        # beneath the engine's own current folder, not the list's source
        # folder: nothing was deleted, and where that current folder held a
        # folder of the same name, up-to-date files were deleted too.
        judged = os.path.join(self.work, "judged")
        for upload in (True, False):
            with self.subTest(upload=upload):
                sync = self.relative_files_from("a\nb/c\n", sync_ex_delete_extraneous_from_destination=1,
                                                sync_ex_delete_during=1)
                source = os.path.join(self.local if upload else self.server.root, "src")
                destination = os.path.join(self.server.root if upload else self.local, "dst")
                for top in (source, destination, judged):
                    shutil.rmtree(top, ignore_errors=True)
                write_named(source, "a/x", "a/keep", "b/c")
                for top in (destination, judged):
                    write_named(top, "a/gone", "a/keep", "b/d")
                    shutil.copystat(os.path.join(source, "a", "keep"), os.path.join(top, "a", "keep"))
                _, result = self.run_transfer(upload, source + "/" if upload else "src/",
                                              "dst" if upload else destination, **sync)
                self.assertEqual(result, (0, 0))
                subprocess.run(["rsync", "-rt", "--delete", "--files-from=" + sync["sync_ex_files_from"],
                                source + "/", judged + "/"], check=True)
                self.assertEqual(tree_contents(destination), tree_contents(judged))

    def test_a_files_from_name_that_climbs_or_names_no_file_fails_alone_both_ways(self):
        # A listed name with a ".." in it (a/../c) is refused (0xA003) once,
        # its folders a and a/.. not sent, and the others arrive, both ways.
        # A download wrote nothing for it and ended as a success: only the
        # server's log told of the refusal. Then both ways told it three
        # times, as a/.. entered, a/../c and a/.. left, and a was made.
        # A missing name, and one too long for the file system (256 bytes),
        # are not found (0xA001), each told once; the long one ended the
        # transfer as an internal error (0xFFFE) with no event for it.
        # A name climbing out through the file b (b/../../c) is refused as
        # the one through a folder is, and one absolute once its one "/" is
        # taken off (//b) too, or as outside the server's roots (0xAFFE) for
        # a download: both ended the whole transfer (0xFFFE, an upload of
        # the first 0x9006), nothing else sent.
        long = "n" * 256
        # The name listed, the reason it fails for in an upload and in a
        # download, how its event names it.
        rows = (("a/../c", 0xA003, 0xA003, "c"), ("b/../../c", 0xA003, 0xA003, "c"), ("//b", 0xA003, 0xAFFE, "b"),
                ("missing", 0xA001, 0xA001, "missing"), (long, 0xA001, 0xA001, long))
        for (listed, up, down, failing), upload in itertools.product(rows, (True, False)):
            reason = up if upload else down
            with self.subTest(listed=listed[:10], upload=upload):
                sync = self.relative_files_from(listed + "\nb\n")
                source = os.path.join(self.local if upload else self.server.root, "src")
                write_named(source, "a/x", "b", "c")
                destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
                try:
                    op, result = self.run_transfer(upload, source if upload else "src",
                                                   "up" if upload else destination, **sync)
                    self.assertEqual(result[1], reason)
                    sent = notifications(self.e.data, op)
                    failed = [v[1] for c, v in sent if c & ~0x01000000 == FILE_FAILURE + reason]
                    self.assertEqual(len(failed), 1, sent)
                    self.assertTrue(failed[0].endswith(failing), sent)
                    self.assertEqual([v[0] for c, v in sent if c & ~0x01000000 in (STARTED, FINISHED) and
                                      not v[0].endswith("b")], [])
                    self.assertFalse(os.path.exists(os.path.join(destination, "a")))
                    self.assertEqual(tree_contents(destination), {"b": b"b"})
                finally:
                    shutil.rmtree(source)
                    shutil.rmtree(destination, ignore_errors=True)

    def test_a_files_from_list_that_cannot_be_read_fails_its_transfer_alone(self):
        # A list on the client's side that is missing, holds a name longer
        # than a path or more names than one transfer carries, both ways, and
        # such a list on the server's side: each transfer fails for its list,
        # and the session goes on. The client's lists left the terminal
        # failing every later operation (127), the server's over-long one
        # ended the session (0xFFFE).
        for side in ("src", "back"):
            write_named(os.path.join(self.local, side), "a.txt")
            write_named(os.path.join(self.server.root, side), "a.txt")
        contents = {"missing": None, "long name": "a" * 5000, "too many names": "a.txt\n" * 65536}
        for (kind, content), upload, remote in itertools.product(contents.items(), (True, False), (False, True)):
            if remote and (upload or kind == "missing"):
                continue
            with self.subTest(kind=kind, upload=upload, remote=remote):
                listed = os.path.join(self.server.root if remote else self.local, "list")
                if content is not None:
                    with open(listed, "w") as f:
                        f.write(content)
                source = os.path.join(self.local, "src") if upload else "src"
                destination = "back" if upload else os.path.join(self.local, "back")
                # Its start is refused, its result tells why.
                op = self.transfer(upload, [source], destination,
                                   **dict(RSYNC_MIRROR, sync_ex_files_from=":list" if remote else listed))
                op = op["head"]["operation_id"]
                self.e.call("operation_start", term_id=self.term, operation_id=op)
                self.assertEqual(self.wait(op), (90, 0xA001 if content is None else 0xA008))
                self.e.call("operation_release", term_id=self.term, operation_id=op)
                self.assertEqual(self.run_operation("operation_create_pwd")[1], (0, 0))

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_relative_mirror_deletes_what_its_folders_no_longer_hold_both_ways(self):
        # A mirror of src/./a/b with relative paths (rsync -rt -R --delete)
        # lands in a/b, one of src/a/b in src/a/b (an absolute path without
        # its "/"), and deletes there what the source no longer holds, and
        # nothing beside it. Each entry was taken for one beneath no source,
        # its path not starting with the folder's own name, and kept.
        sync = dict(RSYNC_MIRROR, fail_action=22, sync_ex_relative=1, sync_ex_delete_extraneous_from_destination=1,
                    sync_ex_delete_during=1)
        judged = os.path.join(self.work, "judged")
        for marked in (True, False):
            for upload in (True, False):
                side = self.local if upload else self.server.root
                source = os.path.join(side, "src")
                named = (source if upload else "src") + ("/./a/b" if marked else "/a/b")
                landing = "a/b" if marked else os.path.join(named.lstrip("/").replace("/./", "/")[:-len("/a/b")],
                                                            "a/b")
                destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
                for top in (destination, judged):
                    write_named(top, landing + "/gone", landing + "/sub/gone", os.path.dirname(landing) + "/beside",
                                "top")
                write_named(source, "a/b/kept")
                os.makedirs(os.path.join(source, "a", "b", "sub"))
                op, result = self.run_transfer(upload, named, "up" if upload else destination, **sync)
                self.assertEqual(result, (0, 0), (marked, upload))
                subprocess.run(["rsync", "-rt", "-R", "--delete", named, judged + "/"], cwd=side, check=True)
                self.assertEqual(tree_contents(destination), tree_contents(judged), (marked, upload))
                self.assertEqual(sorted(tree_contents(destination)),
                                 sorted([landing + "/kept", os.path.dirname(landing) + "/beside", "top"]),
                                 (marked, upload))
                for top in (source, judged, destination):
                    shutil.rmtree(top)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_missing_destination_named_with_a_separator_is_made_as_the_folder_both_ways(self):
        # rsync -rpt SOURCE... DEST/ makes DEST, whose parent is there, and
        # puts each source in it, whether the sources are files or folders
        # named without a trailing separator. Every file failed as not
        # found and nothing was made.
        rows = (("a file", ["a/f"]), ("a folder", ["a/d"]), ("two files", ["a/f", "b/g"]))
        judged = os.path.join(self.work, "judged")
        for name, named in rows:
            for upload in (True, False):
                source = os.path.join(self.local if upload else self.server.root, "src")
                write_named(source, "a/f", "a/d/x", "b/g")
                destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
                sent = [os.path.join(source, n) if upload else "src/" + n for n in named]
                op, result = self.run_operation("operation_create_transfer", source_paths=texts(*sent),
                                                destination_path=("up" if upload else destination) + "/",
                                                copy_in_recursive=1, **self.peer(upload), **RSYNC_MIRROR)
                self.assertEqual(result, (0, 0), (name, upload))
                subprocess.run(["rsync", "-rpt"] + [os.path.join(source, n) for n in named] + [judged + "/"],
                               check=True)
                self.assertEqual(tree_contents(destination), tree_contents(judged), (name, upload))
                for top in (source, judged, destination):
                    shutil.rmtree(top)

    def test_a_missing_destination_named_with_a_separator_beneath_no_folder_is_told_so(self):
        # An upload by rsync's rules into DEST/ whose path passes through a
        # level that is not there or is a file (b/../x/, file/../x/) fails
        # as the system tells it, not found (0xA001) or not a folder
        # (0xA00A), and makes nothing, as one into b/x/ does. Such a path
        # failed as an internal error (0xFFFE).
        source = os.path.join(self.local, "src")
        write_named(source, "f")
        write_named(self.server.root, "file")
        for destination, reason in (("b/x/", 0xA001), ("b/../x/", 0xA001), ("file/../x/", 0xA00A)):
            _, result = self.run_transfer(True, os.path.join(source, "f"), destination, **RSYNC_MIRROR)
            self.assertEqual(result, (90, reason), destination)
            self.assertEqual(os.listdir(self.server.root), ["file"], destination)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_file_sent_to_a_link_to_a_folder_arrives_in_that_folder_both_ways(self):
        # rsync -rpt FILE LINK, LINK leading to a folder, puts the file in
        # that folder and leaves the link; a dangling link in its place is
        # replaced by the file. The file failed to replace the folder
        # (0xA00C) and nothing arrived.
        rows = (("a link to a folder", "real", (0, 0)), ("a dangling link", "nowhere", (0, 0)))
        judged = os.path.join(self.work, "judged")
        for name, target, reasons in rows:
            for upload in (True, False):
                source = os.path.join(self.local if upload else self.server.root, "src")
                write_named(source, "f")
                side = self.server.root if upload else self.local
                for top in (os.path.join(side, "dst"), judged):
                    os.makedirs(os.path.join(top, "real"))
                    os.symlink(target, os.path.join(top, "link"))
                _, result = self.run_transfer(upload, os.path.join(source, "f") if upload else "src/f",
                                              "dst/link" if upload else os.path.join(side, "dst", "link"),
                                              **RSYNC_MIRROR)
                self.assertEqual(result, reasons, (name, upload))
                subprocess.run(["rsync", "-rpt", os.path.join(source, "f"), os.path.join(judged, "link")], check=True)
                for top in (os.path.join(side, "dst"), judged):
                    self.assertEqual(os.path.islink(os.path.join(top, "link")), target == "real", (name, upload, top))
                self.assertEqual(tree_contents(os.path.join(side, "dst")), tree_contents(judged), (name, upload))
                for top in (source, judged, os.path.join(side, "dst")):
                    shutil.rmtree(top)


    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_files_beneath_a_kept_link_to_a_folder_arrive_in_that_folder_both_ways(self):
        # rsync -rpt -K keeps a destination's link to a folder where the
        # source has a folder, and what the source folder holds arrives in
        # the linked folder. The folder failed to be made (0xA006) and its
        # files failed (0xA011); nothing arrived. Upload's link leading out
        # of the server's root is refused (0xAFFE) and nothing is written
        # there.
        judged = os.path.join(self.work, "judged")
        outside = os.path.join(self.work, "outside")
        for upload in (True, False):
            with self.subTest(upload=upload):
                source = os.path.join(self.local if upload else self.server.root, "src")
                write_named(source, "sub/f", "sub/deeper/g", "h")
                destination = os.path.join(self.server.root if upload else self.local, "dst")
                for top in (destination, judged):
                    os.makedirs(os.path.join(top, "real"))
                    os.symlink("real", os.path.join(top, "sub"))
                _, result = self.run_transfer(upload, source + "/" if upload else "src/",
                                              "dst" if upload else destination, sync_ex_keep_dirlinks=1,
                                              **RSYNC_MIRROR)
                self.assertEqual(result, (0, 0))
                subprocess.run(["rsync", "-rpt", "-K", source + "/", judged], check=True)
                self.assertTrue(os.path.islink(os.path.join(destination, "sub")))
                self.assertEqual(tree_contents(destination), tree_contents(judged))
                self.assertEqual(tree_contents(os.path.join(destination, "real")), {"f": b"sub/f",
                                                                                    "deeper/g": b"sub/deeper/g"})
                for top in (destination, judged):
                    shutil.rmtree(top)
                if upload:
                    os.makedirs(outside)
                    os.makedirs(destination)
                    os.symlink(outside, os.path.join(destination, "sub"))
                    _, result = self.run_transfer(True, source + "/", "dst", sync_ex_keep_dirlinks=1, **RSYNC_MIRROR)
                    self.assertEqual(result, (0x5A, 0xAFFE))
                    self.assertEqual(os.listdir(outside), [])
                    shutil.rmtree(destination)
                shutil.rmtree(source)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_what_an_upload_makes_under_a_default_access_list_has_the_modes_rsync_gives_it(self):
        # The folder's default access list, not the umask, narrows what is
        # made in it (a mask entry standing for the group), written in place
        # or through a temporary file alike.
        tree = os.path.join(self.local, "tree")
        os.makedirs(os.path.join(tree, "sub"))
        for name in ("f", os.path.join("sub", "g")):
            with open(os.path.join(tree, name), "w") as f:
                f.write(name)
            os.chmod(os.path.join(tree, name), 0o664)
        os.chmod(os.path.join(tree, "sub"), 0o775)
        judged = os.path.join(self.work, "judged")

        def modes(top):
            return {os.path.relpath(os.path.join(d, n), top): stat.S_IMODE(os.lstat(os.path.join(d, n)).st_mode)
                    for d, dirs, names in os.walk(top) for n in dirs + names}

        # A list of more entries than a first read of it takes narrows as
        # much (it was passed over for the umask: 0644 files, 0755 folders).
        many = ",".join("u:%d:---" % (5000 + n) for n in range(100))
        for name, entries in (("private", "u::rwx,g::---,o::---"),
                              ("masked", "u::rwx,u:4242:rwx,g::rwx,m::r-x,o::---"),
                              ("long", "u::rwx,g::---,o::---," + many)):
            for top in (self.server.root, judged):
                os.makedirs(os.path.join(top, name))
                subprocess.run(["setfacl", "-d", "-m", entries, os.path.join(top, name)], check=True)
            subprocess.run(["rsync", "-r", tree, os.path.join(judged, name)], check=True)
            expected = modes(os.path.join(judged, name, "tree"))
            for kind, fields in (("in place", {}), ("temporary file", CLIENT_SAVING),
                                 ("mirror", dict(RSYNC_MIRROR, preserve_permission=0))):
                with self.subTest(name=name, kind=kind):
                    destination = os.path.join(name, kind.replace(" ", "-"))
                    _, result = self.run_transfer(True, tree, destination, **fields)
                    self.assertEqual(result, (0, 0))
                    # Under rsync's rules the folder is made inside the
                    # destination, else the destination is the folder.
                    landed = os.path.join(self.server.root, destination)
                    if "sync_ex" in fields:
                        landed = os.path.join(landed, "tree")
                    self.assertEqual(modes(landed), expected)

    def test_a_file_passed_over_as_up_to_date_takes_the_mode_the_runs_chmod_makes_both_ways(self):
        # rsync -rpt --chmod gives a file whose size and time match the
        # source's the mode the changes make of the source's, as it gives a
        # file it sends; one whose mode was the source's own kept that mode.
        sync = dict(RSYNC_MIRROR, preserve_permission_mode=1)
        judged = os.path.join(self.work, "judged")
        for upload in (True, False):
            for changes in ("Fo+r", "F600", "u+x,g-r", "Do+w"):
                with self.subTest(upload=upload, changes=changes):
                    source = os.path.join(self.local if upload else self.server.root, "src")
                    destination = os.path.join(self.server.root if upload else self.local, "dst")
                    for top in (source, destination, judged):
                        shutil.rmtree(top, ignore_errors=True)
                    write_named(source, "f")
                    os.chmod(os.path.join(source, "f"), 0o640)
                    os.utime(os.path.join(source, "f"), (1500000000, 1500000000))
                    for top in (destination, judged):
                        shutil.copytree(source, top)
                    _, result = self.run_transfer(upload, source + "/" if upload else "src/",
                                                  "dst" if upload else destination, mode_modifiers=changes, **sync)
                    self.assertEqual(result, (0, 0))
                    subprocess.run(["rsync", "-rpt", "--chmod=" + changes, source + "/", judged + "/"], check=True)
                    self.assertEqual(*(oct(os.stat(os.path.join(top, "f")).st_mode) for top in (destination, judged)))

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_kept_link_to_a_folder_the_mirror_deletes_becomes_a_folder_both_ways(self):
        # rsync -rpt -K --delete deletes the extraneous folder real before it
        # looks at sub, and so makes sub a folder holding f; where the source
        # holds real too, the link stays and real holds both. The link was
        # kept while real still stood, the same run's deletion took real,
        # and f failed (0x5A, 0xA005) with sub left dangling.
        # The mirror lists the destination beside the writes: enough
        # extraneous files beside real put the listing of real after f,
        # written through the kept link, and f, which the source lacks as
        # real/f, was deleted while the run reported it sent (at times the
        # run failed, 0x5A, 0xA001).
        judged = os.path.join(self.work, "judged")
        sync = dict(RSYNC_MIRROR, sync_ex_keep_dirlinks=1, sync_ex_delete_extraneous_from_destination=1,
                    sync_ex_delete_during=1)
        both = ("real/r", "sub/f")
        cases = [(("sub/f",), (), False, {"sub/f": b"sub/f"}),
                 (both, (), True, {"real/r": b"real/r", "real/f": b"sub/f"}),
                 (both, ["real/old"] + ["e%05d" % n for n in range(3000)], True,
                  {"real/r": b"real/r", "real/f": b"sub/f"})]
        for upload in (True, False):
            for names, present, kept, expected in cases:
                with self.subTest(upload=upload, names=names, present=len(present)):
                    source = os.path.join(self.local if upload else self.server.root, "src")
                    write_named(source, *names)
                    destination = os.path.join(self.server.root if upload else self.local, "dst")
                    for top in (destination, judged):
                        write_named(top, *present)
                        os.makedirs(os.path.join(top, "real"), exist_ok=True)
                        os.symlink("real", os.path.join(top, "sub"))
                    try:
                        _, result = self.run_transfer(upload, source + "/" if upload else "src/",
                                                      "dst" if upload else destination, **sync)
                        self.assertEqual(result, (0, 0))
                        subprocess.run(["rsync", "-rpt", "-K", "--delete", source + "/", judged], check=True)
                        self.assertEqual(sorted(os.listdir(destination)), sorted(os.listdir(judged)))
                        self.assertEqual(os.path.islink(os.path.join(destination, "sub")), kept)
                        self.assertEqual(tree_contents(destination), tree_contents(judged))
                        self.assertEqual(tree_contents(destination), expected)
                    finally:
                        for top in (destination, judged, source):
                            shutil.rmtree(top)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_file_named_just_below_the_relative_marker_arrives_as_rsync_names_it_both_ways(self):
        # src/./f with relative paths (rsync -rt -R) into a destination not
        # there yet becomes that destination, as a download did; an upload
        # ended in an internal error (0xFFFE) and wrote nothing.
        sync = dict(RSYNC_MIRROR, fail_action=22, sync_ex_relative=1)
        judged = os.path.join(self.work, "judged")
        for upload in (True, False):
            source = os.path.join(self.local if upload else self.server.root, "src")
            os.makedirs(source)
            with open(os.path.join(source, "f"), "w") as f:
                f.write("f")
            destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
            op, result = self.run_transfer(upload, (source if upload else "src") + "/./f",
                                           "up" if upload else destination, **sync)
            self.assertEqual(result, (0, 0), upload)
            subprocess.run(["rsync", "-rt", "-R", source + "/./f", judged], check=True)
            for made in (destination, judged):
                with open(made) as f:
                    self.assertEqual(f.read(), "f", (upload, made))
                os.remove(made)
            shutil.rmtree(source)

    @unittest.skipUnless(shutil.which("rsync"), "rsync is missing")
    def test_a_link_the_file_system_cannot_follow_leaves_its_folder_whole_both_ways(self):
        # A link whose target has a name longer than the file system allows
        # leads nowhere, as a dangling one does: made as a link it arrives as
        # the link (rsync -rlpt); followed it fails alone, not found (rsync
        # -rLpt, "File name too long"). Either way the folder around it
        # arrives whole. Its failed look ended the folder's walk: nothing of
        # it arrived, and the copy told success.
        rows = (("links", ["-rlpt"], dict(sync_ex_make_filelinks=1, sync_ex_make_dirlinks=1), (0, 0)),
                ("followed", ["-rLpt"], dict(copy_symbolic_link=1, follow_symbolic_link=1), (0x5A, 0xA001)))
        judged = os.path.join(self.work, "judged")
        for name, switches, fields, reasons in rows:
            for upload in (True, False):
                source = os.path.join(self.local if upload else self.server.root, "src")
                write_named(source, "f", "sub/g")
                os.symlink("x" * 256, os.path.join(source, "long"))
                destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
                op, result = self.run_transfer(upload, (source if upload else "src") + "/",
                                               "up" if upload else destination, **RSYNC_MIRROR, fail_action=22,
                                               **fields)
                self.assertEqual(result, reasons, (name, upload))
                subprocess.run(["rsync"] + switches + [source + "/", judged + "/"], capture_output=True)
                for top in (destination, judged):
                    if name == "links":
                        self.assertEqual(os.readlink(os.path.join(top, "long")), "x" * 256, (upload, top))
                        os.unlink(os.path.join(top, "long"))
                    else:
                        self.assertFalse(os.path.lexists(os.path.join(top, "long")), (upload, top))
                self.assertEqual(tree_contents(destination), tree_contents(judged), (name, upload))
                self.assertEqual(sorted(tree_contents(destination)), ["f", "sub/g"], (name, upload))
                for top in (source, judged, destination):
                    shutil.rmtree(top)

    def test_a_name_too_long_is_told_by_the_operations_own_failure(self):
        # A transfer, rename, link or server-side copy of a 256-byte name, or
        # a download of a path past PATH_MAX, fails as the call on that file
        # itself fails: a
        # source not found, a destination not made, a failed rename or link.
        # The transfers failed their set-up (0xFFFE, 0xBFFB) and the rename
        # and link were told as a file not found; a local source of such a
        # name left the terminal failing every operation after it. The
        # session goes on.
        for top in (self.server.root, self.local):
            with open(os.path.join(top, "f.txt"), "w") as f:
                f.write("x")
        long = "n" * 256
        deep = "/".join(["d" * 200] * 25)
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        down = dict(destination_path=back, source_host="127.0.0.1", source_port=self.server.port)
        up = dict(source_paths=texts(os.path.join(self.local, "f.txt")), destination_host="127.0.0.1",
                  destination_port=self.server.port)
        rows = (("download", "operation_create_transfer", dict(down, source_paths=texts(long)), 0xA001),
                ("deep download", "operation_create_transfer", dict(down, source_paths=texts(deep)), 0xA001),
                ("upload", "operation_create_transfer", dict(up, destination_path=long), 0xA005),
                ("local source", "operation_create_transfer",
                 dict(up, source_paths=texts(os.path.join(self.local, long)), destination_path="up"), 0xA001),
                ("local destination", "operation_create_transfer",
                 dict(down, source_paths=texts("f.txt"), destination_path=os.path.join(back, long)), 0xA005),
                ("rename", "operation_create_rename", dict(sources=texts("f.txt"), destination=long), 0xA00B),
                ("link", "operation_create_link", dict(targets=texts("f.txt"), symbolic=1,
                                                        link_name_or_directory=long), 0xA007))
        for name, operation, fields, reason in rows:
            with self.subTest(name):
                _, result = self.run_operation(operation, **fields)
                self.assertEqual(result, (0x5A, reason))
        # Two sources into such a name are refused at the start, as two
        # sources into any name that is no folder are (0xA012); an upload's
        # ended as an internal error (0xFFFE).
        for name, fields in (("two up", dict(up, source_paths=texts(*[os.path.join(self.local, "f.txt")] * 2),
                                              destination_path=long)),
                             ("two down", dict(down, source_paths=texts("f.txt", "f.txt"),
                                               destination_path=os.path.join(back, long)))):
            with self.subTest(name):
                op = self.e.call("operation_create_transfer", term_id=self.term, **fields)["head"]["operation_id"]
                self.e.call("operation_start", term_id=self.term, operation_id=op)
                self.assertEqual(self.wait(op), (0x5A, 0xA012))
        # The server's own copy is refused such a name at its start, as the
        # copy's call on it would fail; it was told as a path outside the
        # roots (0xAFFE).
        for name, fields, reason in (("copy to", dict(source_paths=texts("f.txt"), destination_path=long), 0xA005),
                                     ("copy from", dict(source_paths=texts(long), destination_path="."), 0xA001)):
            with self.subTest(name):
                op = self.e.call("operation_create_rop", term_id=self.term, use_transfer=1,
                                 transfer=fields)["head"]["operation_id"]
                self.e.call("operation_start", term_id=self.term, operation_id=op)
                self.assertEqual(self.wait(op), (0x5A, reason))
        self.assertEqual(os.listdir(self.server.root), ["f.txt"])
        self.assertEqual(os.listdir(back), [])

    def test_a_rename_or_link_into_a_folder_not_there_is_told_by_its_cause(self):
        # mv and ln into a folder that is missing say so, as does a name past
        # PATH_MAX beneath one that is there: the rename and the link were
        # told as refused access (0xA003), which nothing had refused.
        with open(os.path.join(self.server.root, "f.txt"), "w") as f:
            f.write("x")
        os.makedirs(os.path.join(self.server.root, "dir"))
        deep = "dir/" + "/".join(["d" * 250] * 24)
        for name, target, reason in (("missing", "missing/x", 0xA001), ("past PATH_MAX", deep, None)):
            for operation, fields, failure in (
                    ("operation_create_rename", dict(sources=texts("f.txt"), destination=target), 0xA00B),
                    ("operation_create_link", dict(targets=texts("f.txt"), symbolic=1, link_name_or_directory=target),
                     0xA007)):
                with self.subTest(name, operation=operation):
                    _, result = self.run_operation(operation, **fields)
                    self.assertEqual(result, (0x5A, reason or failure))
        self.assertEqual(sorted(os.listdir(self.server.root)), ["dir", "f.txt"])

    def test_a_missing_download_source_is_named_as_the_user_named_it(self):
        # Each missing source is told by the name given, the others arrive;
        # it was told by the server's own path cut of its leading "/".
        write_named(self.server.root, "g")
        back = os.path.join(self.local, "back")
        op, result = self.run_operation("operation_create_transfer", source_paths=texts("missing", "sub/missing", "g"),
                                        destination_path=back, copy_in_recursive=1, **self.peer(False),
                                        **RSYNC_MIRROR, fail_action=22)
        self.assertEqual(result, (0x5A, 0xA001))
        failed = [v[1] for c, v in notifications(self.e.data, op) if c == FILE_FAILURE + 0x01000000 + 0xA001]
        self.assertEqual(sorted(failed), ["missing", "sub/missing"])
        self.assertEqual(tree_contents(back), {"g": b"g"})

    @unittest.skipUnless(shutil.which("strace"), "strace is missing")
    def test_what_cannot_be_read_for_an_io_error_is_told_failed_both_ways(self):
        # With failures passed over, a folder whose entries cannot be read
        # (EIO) is told as failed (0x9007), and a file whose status cannot
        # be read as a read error (0xA008); the transfer ends as a failure
        # and the files beside them arrive. The folder was passed over with
        # a line in the log alone, what it held missing and the transfer
        # told as a success; the file was told refused (0xA003) when read
        # beneath the server's root.
        rows = (("a folder not listed", "sub", "getdents64", 0x9007),
                ("a file whose status fails", "sub/x", "fstat,newfstatat,statx", 0xA008))
        for (name, failing, calls, reason), upload in itertools.product(rows, (True, False)):
            with self.subTest(name, upload=upload):
                source = os.path.join(self.local if upload else self.server.root, "src")
                write_named(source, "ok", "sub/x")
                destination = os.path.join(self.server.root, "up") if upload else os.path.join(self.local, "back")
                try:
                    with FailingCalls(self.e.process.pid if upload else self.server.process.pid,
                                      os.path.join(source, failing), calls):
                        op, result = self.run_transfer(upload, source if upload else "src",
                                                       "up" if upload else destination, fail_action=22)
                    self.assertEqual(result, (0x5A, reason))
                    code = FILE_FAILURE + (0 if upload else 0x01000000) + reason
                    failed = [v[1] for c, v in notifications(self.e.data, op) if c == code]
                    self.assertEqual(len(failed), 1, failed)
                    self.assertTrue(failed[0].endswith(failing), failed)
                    self.assertEqual(tree_contents(destination), {"ok": b"ok"})
                finally:
                    shutil.rmtree(source)
                    shutil.rmtree(destination, ignore_errors=True)

    def test_a_file_past_path_max_on_the_server_fails_for_its_length(self):
        # An upload into a server folder whose path comes near PATH_MAX: the
        # file beneath a folder made past it fails as a file too long to be
        # made (0xA005), where it failed as one outside the document roots
        # (0xAFFE), which tells the user of a refusal that never was.
        deep = make_deep(self.server.root, ["d" * 200] * 20)
        write_named(self.local, "src/" + "s" * 100 + "/f")
        op, result = self.run_transfer(True, os.path.join(self.local, "src"),
                                       os.path.relpath(deep, self.server.root))
        self.assertEqual(result, (0x5A, 0xA005))
        failed = [(c & 0xFFFF, v[1]) for c, v in notifications(self.e.data, op) if c & 0xFFFF0000 == FILE_FAILURE]
        self.assertEqual(failed, [(0xA005, os.path.join(self.local, "src", "s" * 100, "f"))])

    def test_a_change_of_a_tree_past_path_max_fails_for_its_length(self):
        # chmod -R of a tree 3,000 levels deep: the levels the kernel can
        # name are changed, and below them the change stops, told as one
        # that could not be made (0xA00F), where it was told as a directory
        # that left the document roots (0xAFFE).
        top = os.path.join(self.server.root, "d")
        make_deep(self.server.root, ["d"] * 3000)
        try:
            _, result = self.run_operation("operation_create_chattr", paths=texts("d"), recursive=1,
                                           use_mode_subst=1, mode_subst=0o700)
            self.assertEqual(result, (0x5A, 0xA00F))
            self.assertEqual(os.stat(top).st_mode & 0o777, 0o700)
        finally:
            subprocess.run(["rm", "-rf", top], check=True)

    def test_listing_working_directory_and_file_operations(self):
        root = self.server.root
        _, result = self.run_operation("operation_create_mkd", paths=texts("m/n"), parents=1)
        self.assertEqual(result, (0, 0))
        self.assertTrue(os.path.isdir(os.path.join(root, "m", "n")))
        with open(os.path.join(root, "m", "f.txt"), "w") as f:
            f.write("x")
        _, result = self.run_operation("operation_create_chattr", paths=texts("m/f.txt"), use_mode_subst=1,
                                       mode_subst=0o600)
        self.assertEqual(result, (0, 0))
        self.assertEqual(os.stat(os.path.join(root, "m", "f.txt")).st_mode & 0o777, 0o600)
        _, result = self.run_operation("operation_create_rename", sources=texts("m/f.txt"), destination="m/g.txt")
        self.assertEqual(result, (0, 0))
        self.assertTrue(os.path.exists(os.path.join(root, "m", "g.txt")))
        _, result = self.run_operation("operation_create_link", targets=texts("g.txt"), symbolic=1,
                                       link_name_or_directory="m/l")
        self.assertEqual(result, (0, 0))
        self.assertEqual(os.readlink(os.path.join(root, "m", "l")), "g.txt")

        op, result = self.run_operation("operation_create_listraw", paths=texts("m"))
        self.assertEqual(result, (0, 0))
        lines = "".join(v[0] for c, v in notifications(self.e.data, op) if c == LIST_LINE)
        for name in ("g.txt", "n", "l"):
            self.assertIn(name, lines)
        self.assertTrue(any(c in (LIST_EXIT, LIST_EXIT_WITH_CODE) for c, _ in notifications(self.e.data, op)))

        _, result = self.run_operation("operation_create_cwd", new_work_dir="m")
        self.assertEqual(result, (0, 0))
        op, result = self.run_operation("operation_create_pwd")
        self.assertEqual(result, (0, 0))
        said = [v[0] for c, v in notifications(self.e.data, op) if c == WORKING_DIR]
        self.assertEqual(len(said), 1)
        self.assertTrue(said[0].endswith("/m"), said)

        _, result = self.run_operation("operation_create_remove", targets=texts("n"), recursive=1)
        self.assertEqual(result, (0, 0))
        self.assertFalse(os.path.exists(os.path.join(root, "m", "n")))

    def test_a_remote_initiated_transfer_copies_within_the_server_and_reports_its_failures(self):
        root = self.server.root
        tree = os.path.join(root, "tree")
        os.makedirs(os.path.join(tree, "sub"))
        for name, size in (("a.bin", 300000), ("b.txt", 12), (os.path.join("sub", "c.bin"), 1024 * 1024 + 5)):
            with open(os.path.join(tree, name), "wb") as f:
                f.write(os.urandom(size))
        os.makedirs(os.path.join(root, "copy"))
        op, result = self.run_operation("operation_create_rop", use_transfer=1,
                                        transfer=dict(source_paths=texts("tree"), destination_path="copy",
                                                      copy_in_recursive=1))
        self.assertEqual(result, (0, 0))
        self.assertEqual(tree_contents(os.path.join(root, "copy", "tree")), tree_contents(tree))
        self.assertEqual(notifications(self.e.data, op), [], "it reports only through its result")

        # The server's copy fails on a missing source with that copy's own
        # reason.
        _, result = self.run_operation("operation_create_rop", use_transfer=1,
                                       transfer=dict(source_paths=texts("missing"), destination_path="copy"))
        self.assertNotEqual(result[0], 0)
        self.assertEqual(result[1], 0xA001)
        # A source out of the server's root is refused before it runs: the
        # start fails, and the result says why.
        created = self.e.call("operation_create_rop", term_id=self.term, use_transfer=1,
                              transfer=dict(source_paths=texts("../outside"), destination_path="copy"))
        op = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 127)
        exit_code, reason = self.wait(op)
        self.assertNotEqual(exit_code, 0)
        self.assertEqual(reason, 0xAFFE)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.assertEqual(sorted(os.listdir(os.path.join(root, "copy"))), ["tree"])

    def test_requests_for_unknown_operations_refused_kinds_and_unset_reasons(self):
        created = self.e.call("operation_create_mkd", term_id=9, paths=texts("x"))
        self.assertEqual((created["head"]["result"], created["head"]["term_id"], created["head"]["operation_id"]),
                         (2, 9, 0))
        for name in ("operation_start", "operation_shutdown", "operation_release"):
            r = self.e.call(name, term_id=self.term, operation_id=77)
            self.assertEqual((r["head"]["result"], r["head"]["operation_id"]), (2, 77))
        local_copy = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(self.local),
                                 destination_path=os.path.join(self.work, "copy"))
        self.assertEqual((local_copy["head"]["result"], local_copy["head"]["operation_id"]), (12, 0))
        # A remote-initiated transfer that holds no transfer is refused by the
        # tools API.
        self.assertEqual(self.e.call("operation_create_rop", term_id=self.term)["head"]["result"], 127)
        self.assertEqual(self.e.call("operation_create_rop", term_id=self.term, use_transfer=0,
                                     transfer=dict(destination_path="copy"))["head"]["result"], 127)
        refused = self.e.call("operation_create_transfer", term_id=self.term, copy_mode=99,
                              destination_host="127.0.0.1", destination_port=self.server.port)
        self.assertEqual((refused["head"]["result"], refused["head"]["operation_id"]), (127, 0))
        op = self.e.call("operation_create_pwd", term_id=self.term)["head"]["operation_id"]
        self.assertEqual(op, 1, "refused creations take no id")
        self.assertEqual(self.e.call("operation_abort", term_id=self.term, operation_id=op)["head"]["result"], 22)
        # An answer no question waits for is dropped; the engine goes on.
        self.e.send("response", "operation_confirm_transfer_initiator", seq=5, term_id=self.term, operation_id=op,
                    yes=1)
        self.e.send("response", "operation_confirm_transfer_responder_ff", seq=5, term_id=self.term, operation_id=op)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
        self.assertEqual(self.end(self.e), 0)

    def test_an_empty_name_fails_its_operation_alone_and_the_session_goes_on(self):
        # An operation naming an empty path was refused only as its request
        # was being sealed, which ended the session with 0xFFFE: the
        # operation, and every later one of that terminal, failed so.
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        with open(os.path.join(self.server.root, "f"), "w") as f:
            f.write("f")
        cases = [("symbolic link's target", "operation_create_link",
                  dict(targets=texts(""), link_name_or_directory="t", symbolic=1)),
                 ("hard link's target", "operation_create_link", dict(targets=texts(""), link_name_or_directory="t")),
                 ("one of two link targets", "operation_create_link",
                  dict(targets=texts("f", ""), link_name_or_directory=".", symbolic=1)),
                 ("rename's source", "operation_create_rename", dict(sources=texts(""), destination="g")),
                 ("make-directory", "operation_create_mkd", dict(paths=texts(""))),
                 ("one of two removals", "operation_create_remove", dict(targets=texts("f", ""))),
                 ("change-attributes", "operation_create_chattr", dict(paths=texts(""), use_mode_plus=1, mode_plus=0)),
                 ("listing", "operation_create_listraw", dict(paths=texts(""), command_options="-l")),
                 ("download's source", "operation_create_transfer",
                  dict(source_paths=texts(""), destination_path=back, copy_in_recursive=1, source_host="127.0.0.1",
                       source_port=self.server.port)),
                 ("server-side copy's source", "operation_create_rop",
                  dict(use_transfer=1, transfer=dict(source_paths=texts(""), destination_path="c",
                                                     copy_in_recursive=1)))]
        for case, name, fields in cases:
            with self.subTest(case=case):
                op = self.e.call(name, term_id=self.term, **fields)["head"]["operation_id"]
                self.e.call("operation_start", term_id=self.term, operation_id=op)
                self.assertEqual(self.wait(op), (0x4F, 0x9009))
                self.e.call("operation_release", term_id=self.term, operation_id=op)
                self.assertEqual(self.run_operation("operation_create_pwd")[1], (0, 0))
        self.assertEqual(sorted(os.listdir(self.server.root)), ["f"])

    def outside_paths(self):
        """Paths outside the server's root, as written and relative to it:
        a folder, a file in it, nothing, and below the file and below
        nothing."""
        outside = os.path.join(self.work, "outside")
        os.makedirs(outside)
        with open(os.path.join(outside, "file"), "w") as f:
            f.write("outside\n")
        climb = os.path.relpath(outside, self.server.root)
        names = ("", "file", "none", os.path.join("none", "deeper"), os.path.join("file", "below"))
        return [os.path.join(top, n) if n else top for top in (outside, climb) for n in names]

    def test_a_download_from_outside_the_root_is_refused_alike_whatever_is_there(self):
        # A source outside the root was told missing (0xA001) where nothing
        # was there and 0xAFFE where something was: whether any path on the
        # server exists, as the server sees it, was the peer's to learn. A
        # folder named relative was refused as a name that climbs (0xA003)
        # where a file or nothing there was refused as outside, which told
        # the one from the others.
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        places = self.outside_paths()
        for source in places + [places[5] + "/", places[5] + "/."]:
            with self.subTest(source=source):
                _, result = self.run_transfer(False, source, back)
                self.assertEqual(result, (0x5A, 0xAFFE))
        self.assertEqual(os.listdir(back), [])
        # Beneath the root a missing source is still told missing.
        self.assertEqual(self.run_transfer(False, "none", back)[1], (0x5A, 0xA001))

    def test_a_destination_outside_the_root_is_refused_alike_whatever_is_there(self):
        # Where two files were renamed or linked into, an upload went into
        # or a folder was made below a path outside the root, that path was
        # told missing (0xA001), no folder (0xA00A) or outside (0xAFFE) by
        # what the server found there.
        for name in ("x1", "x2"):
            with open(os.path.join(self.server.root, name), "w") as f:
                f.write(name)
        with open(os.path.join(self.local, "up"), "w") as f:
            f.write("up\n")
        operations = {
            "rename": lambda d: ("operation_create_rename", dict(sources=texts("x1", "x2"), destination=d)),
            "link": lambda d: ("operation_create_link", dict(targets=texts("x1", "x2"), link_name_or_directory=d,
                                                             symbolic=1)),
            "upload": lambda d: ("operation_create_transfer", dict(
                source_paths=texts(os.path.join(self.local, "up")), destination_path=d + "/", copy_in_recursive=1,
                **self.peer(True))),
            "make-directory": lambda d: ("operation_create_mkd", dict(paths=texts(os.path.join(d, "made")))),
        }
        places = self.outside_paths()
        for kind, make in operations.items():
            for place in places:
                with self.subTest(operation=kind, place=place):
                    name, fields = make(place)
                    op = self.e.call(name, term_id=self.term, **fields)["head"]["operation_id"]
                    self.e.call("operation_start", term_id=self.term, operation_id=op)
                    self.assertEqual(self.wait(op), (0x5A, 0xAFFE))
                    self.e.call("operation_release", term_id=self.term, operation_id=op)
        self.assertEqual(sorted(os.listdir(os.path.join(self.work, "outside"))), ["file"])

    def outside_behind_link(self):
        """A folder outside the server's root holding a folder "dir" and a
        file "file", and the root's link "out" leading to it; its path."""
        outside = os.path.join(self.work, "outside")
        os.makedirs(os.path.join(outside, "dir"))
        with open(os.path.join(outside, "file"), "w") as f:
            f.write("outside\n")
        os.symlink(outside, os.path.join(self.server.root, "out"))
        return outside

    def test_a_removal_or_folder_made_outside_or_through_a_link_out_is_refused_alike_whatever_is_there(self):
        # A removal looked at the name before the roots did, and told a path
        # outside that was not there as missing (0xA001); a folder made over
        # one told an existing folder (0xA002) from a file (0xA00A); and a
        # path through a link leading out whose resolving failed beyond the
        # root (a file on the way, a ".." past a missing level) told its
        # cause (0xA001, 0xA00A) where a missing place was refused (0xAFFE).
        outside = self.outside_behind_link()
        os.symlink(os.path.join(outside, "file"), os.path.join(self.server.root, "out-file"))
        os.makedirs(os.path.join(self.server.root, "dir"))
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        operations = {
            "remove": lambda p: ("operation_create_remove", dict(targets=texts(p), recursive=1)),
            "make-directory": lambda p: ("operation_create_mkd", dict(paths=texts(p))),
            "rename": lambda p: ("operation_create_rename", dict(sources=texts(p), destination="dir/r")),
            "download": lambda p: ("operation_create_transfer", dict(source_paths=texts(p), destination_path=back,
                                                                     copy_in_recursive=1, **self.peer(False))),
        }
        places = [os.path.join(outside, n) for n in ("file", "dir", "none", "none/deeper", "file/below")] + [
            "out/file", "out/none", "out/file/below", "out/none/../x", "out-file", "out-file/below"]
        for kind, make in operations.items():
            for place in places:
                if kind in ("rename", "download") and not place.startswith("out"):
                    continue  # held already
                if kind != "make-directory" and place == "out-file":
                    continue  # the link itself is the root's, removed, renamed or sent as it is
                with self.subTest(operation=kind, place=place):
                    name, fields = make(place)
                    self.assertEqual(self.run_operation(name, **fields)[1], (0x5A, 0xAFFE))
        self.assertEqual(sorted(os.listdir(outside)), ["dir", "file"])
        # Beneath the root the cause is told as before, a name too long on
        # the way among them.
        for missing in ("none", "dir/" + "x" * 256 + "/x", "dir/none/../x"):
            self.assertEqual(self.run_operation("operation_create_remove", targets=texts(missing))[1], (0x5A, 0xA001))
        self.assertEqual(self.run_operation("operation_create_mkd", paths=texts("dir"))[1], (1, 0xA002))
        self.assertEqual(self.run_operation("operation_create_rename", sources=texts("dir/none/../x"),
                                            destination="r")[1], (0x5A, 0xA001))

    def test_a_change_of_attributes_outside_or_through_a_link_out_is_refused_alike_whatever_is_there(self):
        # A change of attributes resolved the path's folder before the roots
        # looked at it and told the resolver's failure (0xA00F) where that
        # failed, while an outside place that resolved was refused (0xAFFE):
        # "file/." against "dir/.", a name too long or a path past PATH_MAX
        # beneath a folder against beneath nothing, a ".." after a file or a
        # missing level against after a folder, so that a peer learnt what
        # lies outside.
        outside = self.outside_behind_link()
        long, deep = "y" * 256, "/".join(["z" * 200] * 22)
        shapes = (".", long, long + "/x", deep, "../" + long, "none2/" + long)
        change = dict(use_mode_subst=1, mode_subst=0o700)
        for top in (outside, os.path.relpath(outside, self.server.root), "out"):
            for there in ("dir", "file", "none"):
                for shape in shapes:
                    with self.subTest(top=top, there=there, shape=shape[:12]):
                        place = os.path.join(top, there, shape)
                        _, result = self.run_operation("operation_create_chattr", paths=texts(place), **change)
                        self.assertEqual(result, (0x5A, 0xAFFE))
        self.assertEqual(sorted(os.listdir(outside)), ["dir", "file"])
        self.assertEqual(os.stat(os.path.join(outside, "file")).st_mode & 0o777, 0o644)
        # Beneath the root a change that cannot be made is told so as before.
        os.makedirs(os.path.join(self.server.root, "dir"))
        with open(os.path.join(self.server.root, "f"), "w") as f:
            f.write("f\n")
        for place in ("f/.", "dir/" + long, "dir/" + deep, "f/../" + long, "none/../f"):
            _, result = self.run_operation("operation_create_chattr", paths=texts(place), **change)
            self.assertEqual(result, (0x5A, 0xA00F), place[:12])

    def test_a_rename_or_link_of_a_pattern_outside_or_through_a_link_out_is_refused_alike_whatever_is_there(self):
        # A pattern's folder was listed by its path before the roots were
        # asked: a match outside was refused (0xAFFE) where no match ended
        # the operation well, so that a peer learnt by "?secret" which names
        # lie outside the root.
        outside = self.outside_behind_link()
        os.makedirs(os.path.join(self.server.root, "dir"))
        operations = {
            "rename": lambda p: ("operation_create_rename", dict(sources=texts(p), destination="dir")),
            "hard link": lambda p: ("operation_create_link", dict(targets=texts(p), link_name_or_directory="dir",
                                                                  symbolic=0)),
        }
        tops = (outside, os.path.relpath(outside, self.server.root), "out")
        for kind, make in operations.items():
            for top, pattern, there in itertools.product(tops, ("*", "fil?", "[xyz]*"), ("file", "xsecret")):
                with self.subTest(operation=kind, top=top, pattern=pattern, there=there):
                    for name in set(os.listdir(outside)) - {"dir", "file"}:
                        os.remove(os.path.join(outside, name))
                    write_named(outside, there)
                    name, fields = make(os.path.join(top, pattern))
                    self.assertEqual(self.run_operation(name, **fields)[1], (0x5A, 0xAFFE))
                    self.assertEqual(os.listdir(os.path.join(self.server.root, "dir")), [])
        self.assertEqual(sorted(os.listdir(outside)), ["dir", "file", "xsecret"])
        # Beneath the root a pattern stands for the matches of its folder.
        write_named(self.server.root, "in/a.txt", "in/b.txt", "in/c.bin")
        name, fields = operations["rename"]("in/*.txt")
        self.assertEqual(self.run_operation(name, **fields)[1], (0, 0))
        self.assertEqual(sorted(os.listdir(os.path.join(self.server.root, "dir"))), ["a.txt", "b.txt"])
        self.assertEqual(os.listdir(os.path.join(self.server.root, "in")), ["c.bin"])

    def test_a_name_that_cannot_be_reached_beneath_a_root_given_through_a_link_is_told_by_its_cause(self):
        # Beneath a root configured as a link to its folder, a missing name
        # or one below a file was refused as outside the roots (0xAFFE) by
        # removals, changes of attributes and renames, where beneath the
        # folder itself each is told by its cause.
        with open(os.path.join(self.server.root, "f"), "w") as f:
            f.write("f\n")
        os.makedirs(os.path.join(self.server.root, "dir"))
        change = dict(use_mode_subst=1, mode_subst=0o700)
        rows = [
            ("operation_create_remove", dict(targets=texts("none")), (0x5A, 0xA001)),
            ("operation_create_remove", dict(targets=texts("dir/none/../x")), (0x5A, 0xA001)),
            ("operation_create_chattr", dict(paths=texts("f/."), **change), (0x5A, 0xA00F)),
            ("operation_create_chattr", dict(paths=texts("none/../f"), **change), (0x5A, 0xA00F)),
            ("operation_create_rename", dict(sources=texts("dir/none/../x"), destination="r"), (0x5A, 0xA001)),
        ]
        link = os.path.join(self.work, "root-link")
        os.symlink(self.server.root, link)
        for given in (self.server.root, link, link + "/"):
            if given != self.server.root:
                root = self.server.root
                self.start_server(options=["root=" + given])
                self.server.root = root
                self.e = self.start_engine()
                self.assertEqual(self.e.begin()["head"]["result"], 0)
                self.term, reason = self.connect_terminal(self.e)
                self.assertEqual(reason, 0)
            for name, fields, expected in rows:
                with self.subTest(root=given, operation=name, fields=str(fields)[:40]):
                    self.assertEqual(self.run_operation(name, **fields)[1], expected)
        self.assertEqual(sorted(os.listdir(self.server.root)), ["dir", "f"])

    def test_names_with_line_breaks_begin_no_line_of_their_own_in_the_engines_log(self):
        # The engine's log wrote the texts the client hands over as they
        # were, and a transfer's results as they came: a line break in a
        # name began a line of the log's own.
        forged = "a\nINJECTED OK 0000 FT 00000001 x"
        with open(os.path.join(self.local, forged), "w") as f:
            f.write("a\n")
        self.assertEqual(self.run_transfer(True, os.path.join(self.local, forged), forged)[1], (0, 0))
        self.assertEqual(self.run_operation("operation_create_mkd", paths=texts("m" + forged))[1], (0, 0))
        self.assertEqual(self.run_operation("operation_create_rename", sources=texts(forged), destination="r" + forged)[1],
                         (0, 0))
        engine = self.engines[-1]
        with open(os.path.join(engine.base, "zyr_terminal_proxy.%d.log" % engine.process.pid), "rb") as f:
            lines = f.read().split(b"\n")
        self.assertTrue(any(b"INJECTED" in line for line in lines))
        self.assertEqual([line for line in lines if line.startswith(b"INJECTED")], [])

    def test_a_working_directory_swapped_for_a_link_out_is_not_printed(self):
        # The print resolved the working directory where its links lead now
        # and told the peer that place outside the root.
        outside = self.outside_behind_link()
        os.makedirs(os.path.join(self.server.root, "d"))
        self.assertEqual(self.run_operation("operation_create_cwd", new_work_dir="d")[1], (0, 0))
        op, result = self.run_operation("operation_create_pwd")
        self.assertEqual(result, (0, 0))
        self.assertEqual([v[0] for c, v in notifications(self.e.data, op) if c == WORKING_DIR],
                         [os.path.join(os.path.realpath(self.server.root), "d")])
        os.rmdir(os.path.join(self.server.root, "d"))
        os.symlink(outside, os.path.join(self.server.root, "d"))
        op, result = self.run_operation("operation_create_pwd")
        self.assertEqual(result, (0x5A, 0xAFFE))
        self.assertEqual([v for c, v in notifications(self.e.data, op) if c == WORKING_DIR], [])

    def test_a_hard_link_swapped_in_as_files_are_replaced_takes_none_of_their_attributes(self):
        # While a mirror replaces the files of a folder, some of their names
        # are put back over and over by a hard link of a file outside the
        # root and by a plain file: the mode the replaced file had and the
        # time the new one keeps were set by name after the commit and went
        # to the outside file in 14 of 30 runs before.
        outside = os.path.join(self.work, "outside.txt")
        source = os.path.join(self.local, "tree")
        os.makedirs(source)
        for i in range(60):
            with open(os.path.join(source, "f%02d" % i), "w") as f:
                f.write("new data %d\n" % i)
        into = os.path.join(self.server.root, "tree")
        names = [os.path.join(into, "f%02d" % i) for i in range(0, 60, 3)]

        def swap(stop):
            for turn in itertools.count():
                if stop.is_set():
                    return
                for name in names:
                    for put in (lambda at: os.link(outside, at), lambda at: open(at, "w").close()):
                        try:
                            put(name + ".swap%d" % turn)
                            os.rename(name + ".swap%d" % turn, name)
                        except OSError:
                            pass

        for run in range(15):
            with self.subTest(run=run):
                with open(outside, "w") as f:
                    f.write("outside\n")
                os.chmod(outside, 0o600)
                os.utime(outside, (1000000000, 1000000000))
                shutil.rmtree(into, ignore_errors=True)
                os.makedirs(into)
                for name in names:
                    open(name, "w").close()
                stop = threading.Event()
                swapper = threading.Thread(target=swap, args=(stop,))
                swapper.start()
                try:
                    self.run_transfer(True, source + "/", "tree", **RSYNC_MIRROR)
                finally:
                    stop.set()
                    swapper.join()
                st = os.stat(outside)
                self.assertEqual((st.st_mode & 0o7777, st.st_mtime), (0o600, 1000000000))

    def big_file(self, mebibytes=16):
        path = os.path.join(self.local, "big.bin")
        with open(path, "wb") as f:
            for _ in range(mebibytes):
                f.write(os.urandom(1 << 20))
        return path

    def suspend_once_written(self, op, written, started=None):
        # Waits until op's upload wrote written bytes, suspends it (an abort
        # that keeps what arrived) and releases it.
        deadline = (started or time.monotonic()) + E.TIMEOUT
        while sum(v[0] for c, v in notifications(self.e.data, op) if c == WRITTEN) < written:
            self.assertLess(time.monotonic(), deadline)
            self.e.call("operation_is_working", term_id=self.term, operation_id=op)
            time.sleep(0.05)
        aborted = self.e.call("operation_on_abort", term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
        self.assertEqual(aborted["head"]["result"], 0)
        self.assertEqual(self.wait(op)[1], 0x9FFD)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)

    def start_slow_upload(self, source):
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=4 << 20, recv_limit=4 << 20)
        self.assertEqual(limited["head"]["result"], 0)
        created = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(source),
                              destination_path="big", destination_host="127.0.0.1", notify_ack_seq=1,
                              destination_port=self.session_port)
        op = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
        deadline = time.monotonic() + E.TIMEOUT
        while not any(c == WRITTEN and v[0] > 0 for c, v in notifications(self.e.data, op)):
            self.assertLess(time.monotonic(), deadline)
            self.e.call("operation_is_working", term_id=self.term, operation_id=op)
            time.sleep(0.05)
        return op

    def test_an_abort_mid_transfer_ends_it_with_the_reason(self):
        # More than the session holds back under the limit, so that the
        # abort comes while the upload still has data to hand over.
        op = self.start_slow_upload(self.big_file(64))
        aborted = self.e.call("operation_abort", term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
        self.assertEqual(aborted["head"]["result"], 0)
        exit_code, reason = self.wait(op)
        self.assertNotEqual(exit_code, 0)
        self.assertEqual(reason, 0x9FFD)
        self.assertLess(os.path.getsize(os.path.join(self.server.root, "big")), 64 << 20)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
        self.assertEqual(self.end(self.e), 0)

    def test_a_speed_limited_transfer_aborted_ends_at_once(self):
        # At 1 MB/s the rest of a 9 MB file would take about 8 s; either kind
        # of abort (the one the caller waits for, and the one it only asks
        # for and then polls), of an upload or a download, ends it at once.
        source = os.urandom(9 << 20)
        with open(os.path.join(self.server.root, "big.bin"), "wb") as f:
            f.write(source)
        cases = (("operation_on_abort", False), ("operation_abort", False), ("operation_on_abort", True),
                 ("operation_abort", True))
        for i, (name, upload) in enumerate(cases):
            with self.subTest(abort=name, upload=upload):
                back = os.path.join(self.local, "back%d" % i)
                os.makedirs(back)
                limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=8 << 20,
                                      recv_limit=8 << 20)
                self.assertEqual(limited["head"]["result"], 0)
                if upload:
                    fields = dict(source_paths=texts(os.path.join(self.server.root, "big.bin")),
                                  destination_path="up%d" % i, destination_host="127.0.0.1",
                                  destination_port=self.server.port, notify_ack_seq=1)
                else:
                    fields = dict(source_paths=texts("big.bin"), destination_path=back, source_host="127.0.0.1",
                                  source_port=self.server.port)
                created = self.e.call("operation_create_transfer", term_id=self.term, **fields)
                op = created["head"]["operation_id"]
                self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
                written = WRITTEN if upload else WRITTEN + 0x01000000
                started = time.monotonic()
                sent = 0
                while sent < (1 << 20):
                    self.assertLess(time.monotonic(), started + E.TIMEOUT)
                    self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                    time.sleep(0.05)
                    sent = sum(v[0] for c, v in notifications(self.e.data, op) if c == written)
                began = time.monotonic()
                # The limit holds, also once an earlier abort has ended.
                self.assertGreater(began - started, 0.5)
                aborted = self.e.call(name, term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
                self.assertEqual(aborted["head"]["result"], 0)
                exit_code, reason = self.wait(op)
                # Ended before the limit could have let the rest through: what
                # was left at the abort takes that many seconds at 1 MB/s.
                took = time.monotonic() - began
                self.assertLess(took, (len(source) - sent) / (1 << 20))
                # What arrived is the source's start, and a download's part
                # holds what it reported as written.
                target = os.path.join(self.server.root, "up%d" % i) if upload else os.path.join(back, "big.bin")
                with open(target, "rb") as f:
                    arrived = f.read()
                self.assertEqual(arrived, source[:len(arrived)])
                # The outcome is what happened: an upload whose every byte
                # the session already held when the abort came (the limit
                # holds them back, not the reading) arrives whole and says
                # so; an abort that stopped the transfer says that.
                if len(arrived) == len(source):
                    self.assertEqual((exit_code, reason), (0, 0))
                else:
                    self.assertEqual(reason, 0x9FFD)
                if not upload:
                    self.assertEqual(len(arrived), sum(v[0] for c, v in notifications(self.e.data, op) if c == written))
                self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)

    def read_until(self, answers, key):
        """Reads until the answer to the request key (its name and sequence)
        has come; answers holds every answer still awaited (None) or come."""
        while answers[key] is None:
            m = self.e.read()
            if m["kind"] == "data":
                self.e.data.append(m["arg"])
            elif m["kind"] == "request":
                self.e.questions.append(m)
            else:
                came = (m["name"], m["head"]["seq"])
                self.assertIn(came, answers, m)
                answers[came] = m

    def call_beside(self, answers, name, **fields):
        """Calls name while the answers to earlier requests may still come
        (answers, as read_until keeps them); its answer."""
        key = (name, self.e.send("request", name, **fields))
        answers[key] = None
        self.read_until(answers, key)
        return answers.pop(key)

    def call_while_due(self, due, name, **fields):
        """Sends a request while the answer to an earlier one (due: its name
        and sequence) is still to come; both answers, in whatever order they
        come."""
        answers = {due: None}
        answer = self.call_beside(answers, name, **fields)
        self.read_until(answers, due)
        return answers[due], answer

    def test_a_second_operation_in_a_speed_limited_session_starts_at_once(self):
        # At 1 MiB/s the session held 16 MiB of the upload's data ahead of
        # every other message, and another operation's start was answered
        # after 17 s, when the client had long given the session up. Now
        # what may be ahead of it is the chunk being written and a quarter
        # of a second of data.
        rate = 1 << 20
        with open(os.path.join(self.server.root, "small.bin"), "wb") as f:
            f.write(os.urandom(20000))
        source = self.big_file(64)
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)
        created = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(source),
                              destination_path="big", destination_host="127.0.0.1", notify_ack_seq=1,
                              destination_port=self.server.port)
        upload = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=upload)["head"]["result"], 0)
        deadline = time.monotonic() + E.TIMEOUT
        while not any(c == WRITTEN and v[0] > 0 for c, v in notifications(self.e.data, upload)):
            self.assertLess(time.monotonic(), deadline)
            self.e.call("operation_is_working", term_id=self.term, operation_id=upload)
            time.sleep(0.05)
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        cases = (("download", "operation_create_transfer",
                  dict(source_paths=texts("small.bin"), destination_path=back, source_host="127.0.0.1",
                       source_port=self.server.port)),
                 ("listing", "operation_create_listraw", dict(paths=texts("."))),
                 ("mkdir", "operation_create_mkd", dict(paths=texts("m/n"), parents=1)))
        for name, create, fields in cases:
            with self.subTest(operation=name):
                created = self.e.call(create, term_id=self.term, **fields)
                self.assertEqual(created["head"]["result"], 0)
                op = created["head"]["operation_id"]
                sent_before = sum(v[0] for c, v in notifications(self.e.data, upload) if c == WRITTEN)
                began = time.monotonic()
                seq = self.e.send("request", "operation_start", term_id=self.term, operation_id=op)
                started, working = self.call_while_due(("operation_start", seq), "operation_is_working",
                                                       term_id=self.term, operation_id=upload)
                took = time.monotonic() - began
                self.assertEqual(started["head"]["result"], 0)
                self.assertEqual(working["head"]["result"], 0)
                self.assertEqual(working["fields"]["working"]["value"], 1, "the upload goes on meanwhile")
                # The data the upload sent while the start waited is a count
                # that load does not change; the time is a generous bound.
                sent = sum(v[0] for c, v in notifications(self.e.data, upload) if c == WRITTEN) - sent_before
                self.assertLess(sent, 2 * rate, "the start waited behind the upload's data")
                self.assertLess(took, 5.0)
                self.assertEqual(self.wait(op), (0, 0))
                self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.assertEqual(os.path.getsize(os.path.join(back, "small.bin")), 20000)
        self.assertTrue(os.path.isdir(os.path.join(self.server.root, "m", "n")))
        aborted = self.e.call("operation_abort", term_id=self.term, operation_id=upload, reason=0x9FFD, immediately=1)
        self.assertEqual(aborted["head"]["result"], 0)
        self.wait(upload)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=upload)["head"]["result"], 0)
        self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
        self.assertEqual(self.end(self.e), 0)

    def test_a_speed_limit_holds_over_a_suspension_and_its_resume(self):
        # The desktop client suspends a transfer by aborting it without
        # waiting, and resumes it with a new one in the same session. What
        # the session held when the first was aborted leaves at once, so that
        # the abort ends promptly; the limit still holds over both runs: what
        # the server has written never runs ahead of 8 MiB a second (plus a
        # quarter second's budget and what the first grant let through).
        rate = 8 << 20
        first, second = self.big_file(64), os.path.join(self.local, "second.bin")
        os.rename(first, second)
        first = self.big_file(64)
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)

        def upload(path, name):
            created = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(path),
                                  destination_path=name, destination_host="127.0.0.1",
                                  destination_port=self.server.port, notify_ack_seq=1)
            op = created["head"]["operation_id"]
            self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
            return op

        def arrived():
            return sum(os.path.getsize(os.path.join(self.server.root, n)) for n in ("one", "two")
                       if os.path.exists(os.path.join(self.server.root, n)))

        started = time.monotonic()
        self.suspend_once_written(upload(first, "one"), 4 << 20, started)
        op = upload(second, "two")
        worst = 0
        until = time.monotonic() + 4
        while time.monotonic() < until:
            bytes_now = arrived()
            worst = max(worst, bytes_now - rate * (time.monotonic() - started))
            time.sleep(0.05)
        print("[ figures ] %d bytes arrived in %.1f s at most %d ahead of the limit" %
              (arrived(), time.monotonic() - started, worst))
        self.assertLess(worst, rate // 4 + (2 << 20))
        self.assertEqual(self.e.call("operation_abort", term_id=self.term, operation_id=op, reason=0x9FFD,
                                     immediately=1)["head"]["result"], 0)
        self.wait(op)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)

    def test_a_limit_lowered_after_a_suspension_lets_the_next_operation_through(self):
        # A suspension at 8 MiB/s sends what the session held at once and owes
        # it to the limit, some 1.6 MB. Lowered to 16 KiB/s, the limit took that
        # debt at its new rate: for some 100 s the session sent nothing, and
        # the start of an upload after the change failed unanswered (127). Now
        # the debt is at most what the new limit carries in four seconds.
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=(8 << 20) * 8,
                              recv_limit=(8 << 20) * 8)
        self.assertEqual(limited["head"]["result"], 0)
        created = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(self.big_file(64)),
                              destination_path="big", destination_host="127.0.0.1",
                              destination_port=self.server.port, notify_ack_seq=1)
        op = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.suspend_once_written(op, 4 << 20)
        rate = 16 << 10
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)
        small = os.path.join(self.local, "small.bin")
        with open(small, "wb") as f:
            f.write(os.urandom(4000))
        began = time.monotonic()
        self.assertEqual(self.run_operation("operation_create_transfer", source_paths=texts(small),
                                            destination_path="small", destination_host="127.0.0.1",
                                            destination_port=self.server.port)[1], (0, 0))
        # Four seconds of debt and the file's quarter of a second; the old
        # debt alone took a hundred.
        self.assertLess(time.monotonic() - began, 30)
        self.assertEqual(tree_contents(self.local)["small.bin"], tree_contents(self.server.root)["small"])

    def test_a_receive_limit_set_in_a_session_holds_from_its_first_bytes(self):
        # Unlimited, each receive was granted a whole read and kept what the
        # peer did not fill as credit for the next: most of 64 KiB once the
        # login's small messages had come. A limit set afterwards spent that
        # credit first, and 48,000 bytes at 8 KiB/s came in well under a
        # second; the limit allows them in no less than about 5.6 s.
        rate = 8 << 10
        source = os.urandom(48000)
        with open(os.path.join(self.server.root, "down.bin"), "wb") as f:
            f.write(source)
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)
        # A read that waited for the server when the limit came may still
        # take what it was granted before; the next message ends it.
        self.assertEqual(self.run_operation("operation_create_mkd", paths=texts("m"), parents=1)[1], (0, 0))
        began = time.monotonic()
        self.assertEqual(self.run_operation("operation_create_transfer", source_paths=texts("down.bin"),
                                            destination_path=self.local, source_host="127.0.0.1",
                                            source_port=self.server.port)[1], (0, 0))
        self.assertGreater(time.monotonic() - began, 3.0)
        with open(os.path.join(self.local, "down.bin"), "rb") as f:
            self.assertEqual(f.read(), source)

    def test_a_limit_of_a_few_bytes_a_second_still_moves_them(self):
        # Under 32 bit/s a quarter of a second's budget rounded down to no
        # byte at all: at the 3 B/s a user may type, the session sent nothing
        # more and the next operation's start was never answered. Now its
        # bytes leave at the limit's pace. The start alone is some 300 bytes,
        # a minute and a half at that pace, and the terminal's commands wait
        # for it: the test sees the first of them leave and ends the engine.
        rate = 3
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)
        tiny = os.path.join(self.local, "tiny.bin")
        with open(tiny, "wb") as f:
            f.write(b"four")
        created = self.e.call("operation_create_transfer", term_id=self.term, source_paths=texts(tiny),
                              destination_path="tiny", destination_host="127.0.0.1",
                              destination_port=self.server.port)
        self.e.send("request", "operation_start", term_id=self.term, operation_id=created["head"]["operation_id"])
        # What went before the limit took hold has half a second to leave.
        time.sleep(0.5)
        before = bytes_sent_to(self.server.port)
        time.sleep(2.5)
        moved = bytes_sent_to(self.server.port) - before
        print("[ figures ] %d bytes left in 2.5 s at %d B/s" % (moved, rate))
        self.assertGreaterEqual(moved, 3)
        self.assertLessEqual(moved, 4 * rate)

    def start_operation(self, name, **fields):
        created = self.e.call(name, term_id=self.term, **fields)
        self.assertEqual(created["head"]["result"], 0, name)
        op = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
        return op

    def moved(self, op, upload=True):
        """What the transfer reported written so far."""
        code = WRITTEN if upload else WRITTEN + 0x01000000
        return sum(v[0] for c, v in notifications(self.e.data, op) if c == code)

    def test_cancelling_one_limited_transfer_leaves_the_others_at_the_limit(self):
        # A cancel lifted the session's limit for every transfer until the
        # cancelled one ended: at 256 KiB/s, with two uploads and a download
        # running, the other upload went from 1 MiB to its whole 20 MiB within
        # a second and the download from 0 to 3 MiB. Only the cancelled
        # transfer's own messages leave unlimited now: over the seconds after
        # a cancel of either form the others keep the limit. The kernel
        # counts what the engine wrote to the session's connection and read
        # from it: the server's answers to the uploads, and their progress,
        # come behind the download's data.
        rate, size, seconds = 256 << 10, 20 << 20, 3
        sources = [os.path.join(self.local, n) for n in ("one.bin", "two.bin")]
        for source in sources:
            with open(source, "wb") as f:
                f.write(os.urandom(size))

        for cancel in ("operation_on_abort", "operation_abort"):
            with self.subTest(cancel=cancel):
                if cancel == "operation_abort":
                    # The waiting form holds the engine's answers until the
                    # upload has stopped, which the server's answer ends: it
                    # comes behind what the server queued of the download.
                    # The test leaves that engine and its server to their
                    # end.
                    self.e.finish()
                    self.start_server()
                    self.e = self.start_engine()
                    self.assertEqual(self.e.begin()["head"]["result"], 0)
                    self.term, reason = self.connect_terminal(self.e)
                    self.assertEqual(reason, 0)
                with open(os.path.join(self.server.root, "down.bin"), "wb") as f:
                    f.write(os.urandom(size))
                limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8,
                                      recv_limit=rate * 8)
                self.assertEqual(limited["head"]["result"], 0)
                back = os.path.join(self.local, cancel)
                os.makedirs(back)
                first = bytes_moved_with(self.server.port)
                ups = [self.start_operation("operation_create_transfer", source_paths=texts(s),
                                            destination_path=cancel + os.path.basename(s), notify_ack_seq=1,
                                            destination_host="127.0.0.1", destination_port=self.server.port)
                       for s in sources]
                down = self.start_operation("operation_create_transfer", source_paths=texts("down.bin"),
                                            destination_path=back, source_host="127.0.0.1",
                                            source_port=self.server.port)
                # A second of the limit each way.
                deadline = time.monotonic() + E.TIMEOUT
                while min(now - then for now, then in zip(bytes_moved_with(self.server.port), first)) < rate:
                    self.assertLess(time.monotonic(), deadline)
                    self.e.call("operation_is_working", term_id=self.term, operation_id=down)
                    time.sleep(0.05)
                self.e.send("request", cancel, term_id=self.term, operation_id=ups[0], reason=0x9FFD, immediately=1)
                before, began = bytes_moved_with(self.server.port), time.monotonic()
                time.sleep(seconds)
                sent, received = (now - then for now, then in zip(bytes_moved_with(self.server.port), before))
                took = time.monotonic() - began
                print("[ figures ] %s: %d bytes sent and %d received in the %.1f s after it at %d B/s" %
                      (cancel, sent, received, took, rate))
                # The limit's seconds and one more for what a quarter's
                # grant, the message being written and the kernel's buffers
                # let through.
                self.assertLess(sent, rate * (took + 1))
                self.assertLess(received, rate * (took + 1))

    def two_limited_downloads(self, rate, size):
        """The session limited to rate bytes a second both ways, and two
        downloads of size bytes each started under it; their ids."""
        for name in ("one.bin", "two.bin"):
            with open(os.path.join(self.server.root, name), "wb") as f:
                f.write(os.urandom(size))
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)
        downs = []
        for name in ("one.bin", "two.bin"):
            # A folder of its own each time: a later transport's server may
            # listen on the port an earlier one had.
            back = tempfile.mkdtemp(prefix="back-%s." % name, dir=self.local)
            downs.append(self.start_operation("operation_create_transfer", source_paths=texts(name),
                                              destination_path=back, source_host="127.0.0.1",
                                              source_port=self.session_port))
        return downs

    def test_cancelling_one_of_two_limited_downloads_leaves_the_other_at_the_limit(self):
        # The cancel of a download reads what the server had sent of it
        # ahead of the cancel's answer at once, without grants: the other
        # download's data came in unlimited meanwhile, for as long as the
        # cancel took to end (1 to 3 s), 450 to 480 kB in the 3 s after a
        # cancel at 100 kB/s. What is read so is owed now, and read ahead only
        # up to a second of the limit: 330 to 360 kB.
        rate, size, seconds = 100000, 8 << 20, 3
        downs = self.two_limited_downloads(rate, size)
        # Two seconds of the limit, both running.
        first = bytes_moved_with(self.server.port)[1]
        deadline = time.monotonic() + E.TIMEOUT
        while bytes_moved_with(self.server.port)[1] - first < 2 * rate:
            self.assertLess(time.monotonic(), deadline)
            for down in downs:
                self.e.call("operation_is_working", term_id=self.term, operation_id=down)
            time.sleep(0.05)
        self.e.call("operation_on_abort", term_id=self.term, operation_id=downs[1], reason=0x9FFD, immediately=1)
        before, began = bytes_moved_with(self.server.port)[1], time.monotonic()
        # Both are asked after, as the client asks every running transfer.
        while time.monotonic() < began + seconds:
            for down in downs:
                self.e.call("operation_is_working", term_id=self.term, operation_id=down)
            time.sleep(0.2)
        received = bytes_moved_with(self.server.port)[1] - before
        took = time.monotonic() - began
        print("[ figures ] %d bytes received in the %.1f s after the cancel at %d B/s" % (received, took, rate))
        # The limit's seconds and one more for a quarter's grant, the
        # kernel's buffers and what the cancelled download had in flight.
        self.assertLess(received, rate * (took + 1))

    def test_a_limited_download_goes_on_after_the_cancel_of_another_beside_uploads(self):
        # After the cancel of one of two downloads at 100 kB/s, with two
        # uploads running beside them, the other download took nothing more
        # for as long as the uploads ran (15 s and more): the server's system
        # held a segment larger than the window this side's limited receive
        # buffer offers, and only its probes, which the uploads' segments
        # kept putting off, could have moved it. Over WebSocket the server's
        # writes of its frames did the same (175 kB in the 5 s, 1 of 5
        # runs), and over TLS the writes of its records (25 kB in 1 of 10
        # runs, 25-240 kB in 11 of 13 with a slower first pace). It goes on
        # at the limit over all three.
        rate, size, seconds = 100000, 8 << 20, 5
        for transport in "TCP", "WebSocket", "WebSocket over TLS":
            with self.subTest(transport=transport):
                if transport != "TCP":
                    self.connect_over(transport)
                sources = [os.path.join(self.local, n) for n in ("up-one.bin", "up-two.bin")]
                for source in sources:
                    with open(source, "wb") as f:
                        f.write(os.urandom(size))
                downs = self.two_limited_downloads(rate, size)
                ups = [self.start_operation("operation_create_transfer", source_paths=texts(s),
                                            destination_path=os.path.basename(s), destination_host="127.0.0.1",
                                            destination_port=self.session_port) for s in sources]
                # Two seconds of the limit each way, all four running; every
                # one is asked after, as the client asks every running
                # transfer.
                first = bytes_moved_with(self.session_port)
                deadline = time.monotonic() + E.TIMEOUT
                while min(now - then for now, then in zip(bytes_moved_with(self.session_port), first)) < 2 * rate:
                    self.assertLess(time.monotonic(), deadline)
                    for op in downs + ups:
                        self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                    time.sleep(0.05)
                self.e.call("operation_on_abort", term_id=self.term, operation_id=downs[1], reason=0x9FFD,
                            immediately=1)
                # What the other download wrote: the cancelled one's last
                # messages are read without grants.
                before, began = self.moved(downs[0], upload=False), time.monotonic()
                while time.monotonic() < began + seconds:
                    for op in downs + ups:
                        self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                    time.sleep(0.2)
                received = self.moved(downs[0], upload=False) - before
                took = time.monotonic() - began
                print("[ figures ] %s: %d bytes received in the %.1f s after the cancel at %d B/s" %
                      (transport, received, took, rate))
                # The first second goes to the grants the cancel takes; the
                # limit holds.
                self.assertGreater(received, rate * (took - 2))
                self.assertLess(received, rate * (took + 1))

    def test_a_download_beside_an_upload_keeps_moving_when_the_limit_is_lowered(self):
        # With an upload beside it, a download whose limit the speed box
        # lowers from 1 MiB/s (or from none) to 100 kB/s took 25 to 60 kB in
        # its first two seconds at the new limit and then nothing more, even
        # once the limit was lifted: the server's system held a segment
        # larger than the window the client's cut receive buffer offers, and
        # the upload's segments kept putting off the probes that would have
        # moved it. Both keep moving at the new limit.
        rate, size, seconds = 100000, 600 << 20, 4
        for upper in (1 << 20, None):
            with self.subTest(lowered_from=upper):
                name = "from-%s.bin" % upper
                source = os.path.join(self.local, name)
                with open(source, "wb") as f:
                    f.truncate(size)
                with open(os.path.join(self.server.root, name), "wb") as f:
                    f.truncate(size)
                bits = upper * 8 if upper else 1 << 40
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=bits, recv_limit=bits)
                back = os.path.join(self.local, "back-" + name)
                os.makedirs(back)
                ops = [self.start_operation("operation_create_transfer", source_paths=texts(source),
                                            destination_path="up-" + name, destination_host="127.0.0.1",
                                            destination_port=self.server.port),
                       self.start_operation("operation_create_transfer", source_paths=texts(name),
                                            destination_path=back, source_host="127.0.0.1",
                                            source_port=self.server.port)]
                # Two seconds of the upper rate each way (a few megabytes
                # without one), both running.
                first = bytes_moved_with(self.server.port)
                deadline = time.monotonic() + E.TIMEOUT
                while min(now - then for now, then in zip(bytes_moved_with(self.server.port), first)) < \
                        2 * (upper or 4 << 20):
                    self.assertLess(time.monotonic(), deadline)
                    for op in ops:
                        self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                    time.sleep(0.05)
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
                # The first second at the new limit drains what the old one
                # let into the buffers.
                time.sleep(1)
                before, began = bytes_moved_with(self.server.port), time.monotonic()
                while time.monotonic() < began + seconds:
                    for op in ops:
                        self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                    time.sleep(0.2)
                sent, received = (now - then for now, then in zip(bytes_moved_with(self.server.port), before))
                took = time.monotonic() - began
                print("[ figures ] from %s: %d bytes sent and %d received in %.1f s at %d B/s" %
                      (upper, sent, received, took, rate))
                for op in ops:
                    self.e.call("operation_on_abort", term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
                cancelled = time.monotonic()
                for op in ops:
                    self.wait(op)
                    self.e.call("operation_release", term_id=self.term, operation_id=op)
                print("[ figures ] both ended %.1f s after their cancel" % (time.monotonic() - cancelled))
                # The first second goes to what the lowered limit drops. A
                # stalled side moves nothing after its first 60 kB; one that
                # keeps moving on a machine loaded many times over its cores
                # took 191 kB where two seconds of the limit are 200 kB, so
                # half that is the least it moves.
                for moved in (sent, received):
                    self.assertGreater(moved, rate * (took - 2) / 2)
                    self.assertLess(moved, rate * (took + 1))

    def notified_within(self, op, code, seconds):
        """Reads the engine's messages until the operation's notification of
        code has come or the seconds have passed, each read waiting for the
        next message (a running transfer's progress comes often); how long
        it took."""
        began = time.monotonic()
        while not any(c == code for c, _ in notifications(self.e.data, op)) and \
                time.monotonic() < began + seconds:
            m = self.e.read()
            self.assertEqual(m["kind"], "data", m)
            self.e.data.append(m["arg"])
        return time.monotonic() - began

    def test_a_download_cancelled_soon_after_its_limit_is_lowered_ends_at_once(self):
        # A download runs unlimited for a moment, then at 100 kB/s, and is
        # cancelled three seconds later, three times over. Its end took 6-10
        # s in half of the runs: while the cancel ran, the client's receive
        # buffer was cut to the limit's size as the server's last segments
        # shrank, a window below the 64 KiB segments the server's system
        # still held, which then went only with its probes, 24 KB each 0.2 s.
        rate, size, most = 100000, 600 << 20, 4
        took = []
        for round in range(3):
            name = "down%d.bin" % round
            with open(os.path.join(self.server.root, name), "wb") as f:
                f.truncate(size)
            self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=1 << 40, recv_limit=1 << 40)
            op = self.start_operation("operation_create_transfer", source_paths=texts(name),
                                      destination_path=self.local, source_host="127.0.0.1",
                                      source_port=self.server.port)
            first = bytes_moved_with(self.server.port)[1]
            deadline = time.monotonic() + E.TIMEOUT
            while bytes_moved_with(self.server.port)[1] - first < 8 << 20:
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.01)
            self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
            for _ in range(15):
                self.e.call("operation_is_working", term_id=self.term, operation_id=op)
                time.sleep(0.2)
            cancelled = time.monotonic()
            self.e.call("operation_on_abort", term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
            self.wait(op)
            took.append(time.monotonic() - cancelled)
            self.e.call("operation_release", term_id=self.term, operation_id=op)
        print("[ figures ] the downloads ended %s after their cancel at %d B/s" %
              (", ".join("%.1f s" % t for t in took), rate))
        self.assertLess(max(took), most)

    def test_a_print_soon_after_a_download_is_lowered_from_no_limit_waits_only_a_moment(self):
        # A download runs unlimited for a moment, its limit is lowered to
        # 100 kB/s and the working directory printed at once, three times
        # over. Over TCP a print took 20-43 s in 7 of 9 lowerings: while the
        # connection still drained at full speed, the server's sending stages
        # had sealed 2-4 MB of 512 KiB chunks, all of it read at the new
        # limit ahead of the print's answer. A print that has not ended
        # within its bound fails, the limit lifted so that it ends at once;
        # each half second at full speed writes a few hundred megabytes,
        # removed with the download. What the socket held and had let come
        # at the lowering is read at once, as the old limit's: most prints
        # now take 0.0 s (0-1.9 s before); the bound leaves room for the half
        # megabyte the stages may have sealed at the lowering, read at the
        # limit on a loaded machine, and stays well below the 20-43 s of the
        # megabytes sealed before. Over WebSocket a run in five failed: the
        # client's receive ring took its whole 10 MiB from the socket while
        # what came under the old limit was read, and the server's send ring
        # held 10 MiB beyond the client's window, both then read at the limit
        # ahead of the print, until the server gave the session up (0xBFFC);
        # under load the server's send ring still held megabytes beyond the
        # client's window once it had closed, and the session was given up
        # in 2 of 24 loaded runs. Over TLS what the library had read from the
        # socket and not yet decrypted was read at the limit too: the session
        # was given up in 1 of 8 loaded runs. Over
        # Kelv the server's send ring took what the whole ring held at full
        # speed, megabytes beyond the client's window: 9-13 s a print, and a
        # run of more than 5 minutes. On a loaded machine a Kelv or TLS print
        # may still find the ten 128 KiB messages the server's stages had
        # sealed before the lowering ahead of it (13.1 s at the limit, in
        # about one loaded run in eight, 17.1 s on a machine loaded many times
        # over its cores), and so may a plain WebSocket one (16.3 s once in a
        # run of many tests side by side; 24.2 s with 2.36 MB read meanwhile,
        # what the stages had sealed, in a sanitized build's run): their bound
        # takes them and stays well below the run of minutes and the
        # session's loss. TCP keeps the bound that catches its 20-43 s.
        rate = 100000
        for transport in ("TCP", "WebSocket", "WebSocket over TLS", "Kelv"):
            most = 16 if transport == "TCP" else 40
            with self.subTest(transport=transport):
                if transport != "TCP":
                    self.connect_over(transport)
                with open(os.path.join(self.server.root, "down.bin"), "wb") as f:
                    f.truncate(4 << 30)
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=1 << 40, recv_limit=1 << 40)
                back = os.path.join(self.local, "lowered.%d" % self.session_port)
                os.makedirs(back)
                down = self.start_operation("operation_create_transfer", source_paths=texts("down.bin"),
                                            destination_path=back, source_host="127.0.0.1",
                                            source_port=self.session_port)
                self.wait_for_download_bytes(1 << 20, down)
                took = []
                for _ in range(3):
                    for _ in range(5):
                        self.e.call("operation_is_working", term_id=self.term, operation_id=down)
                        time.sleep(0.1)
                    self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
                    lowered = self.download_bytes(down)
                    op = self.start_operation("operation_create_pwd")
                    took.append((self.notified_within(op, WORKING_DIR, most), self.download_bytes(down) - lowered))
                    self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=1 << 40, recv_limit=1 << 40)
                    self.assertEqual(self.wait(op), (0, 0))
                    for ending in "operation_shutdown", "operation_release":
                        self.assertEqual(self.e.call(ending, term_id=self.term, operation_id=op)["head"]["result"], 0)
                self.abort_and_release(down)
                shutil.rmtree(back)
                print("[ figures ] over %s a print right after the limit was lowered from none to %d B/s took %s" %
                      (transport, rate, ", ".join("%.1f s (%d bytes read meanwhile)" % t for t in took)))
                self.assertLess(max(t for t, _ in took), most)

    def test_a_limit_swung_up_and_down_leaves_a_bonded_websocket_session_answering(self):
        # A download over two WebSocket channels while its limit goes from
        # 256 to 512 KiB/s and back twenty times a second for four seconds,
        # then a print of the working directory at 256 KiB/s. The limit was
        # set before the download began, while the channels' readers waited
        # in calls begun without one: a channel's receive ring took in its
        # whole 10 MiB meanwhile, read without a grant as what came before
        # the limit, while the other channel held the messages in between at
        # the limit; the print ended 10-112 s later in half of the runs, and
        # the swings read up to 4.4 times the higher limit.
        option, fields = self.TRANSPORTS["WebSocket"]
        server = self.start_server(sessions=2, options=["channels=2", option + "=0"])
        self.e = self.start_engine()
        self.assertEqual(self.e.begin()["head"]["result"], 0)
        port = server.listening[option]
        self.term, reason = self.connect_terminal(self.e, port=port, mcd=2, **fields)
        self.assertEqual(reason, 0)
        with open(os.path.join(server.root, "down.bin"), "wb") as f:
            f.truncate(256 << 20)
        rate, most = 256 << 10, 6
        self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        down = self.start_operation("operation_create_transfer", source_paths=texts("down.bin"),
                                    destination_path=self.local, source_host="127.0.0.1", source_port=port)
        time.sleep(1)
        swinging = time.monotonic()
        _, before = bytes_moved_with(port)
        for i in itertools.count():
            if time.monotonic() - swinging > 4:
                break
            limit = rate * (1 + i % 2)
            self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=limit * 8, recv_limit=limit * 8)
            time.sleep(0.05)
        _, after = bytes_moved_with(port)
        swung = (after - before) / (time.monotonic() - swinging) / (2 * rate)
        self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        began = time.monotonic()
        op = self.start_operation("operation_create_pwd")
        self.notified_within(op, WORKING_DIR, most)
        deadline = began + most
        while self.e.call("operation_is_working", term_id=self.term, operation_id=op)["fields"]["working"]["value"] \
                and time.monotonic() < deadline:
            time.sleep(0.02)
        took = time.monotonic() - began
        print("[ figures ] while the limit swung the download read %.2f times the higher limit; a print after "
              "the swings ended in %.1f s" % (swung, took))
        # The print that has not ended within its bound fails here, the
        # download aborted so that it ends at once.
        self.abort_and_release(down)
        self.assertLess(took, most)
        self.assertEqual(self.wait(op), (0, 0))
        # Loaded sanitized runs read 0.90-1.02 times the higher limit; the
        # fault read 1.3 to 4.4 times it.
        self.assertLess(swung, 1.10)

    def test_another_operation_waits_only_a_moment_behind_a_limited_upload(self):
        # Another operation's messages waited behind a whole data chunk of
        # the upload, 512 KiB at the limit: 45 s at 10 KiB/s for the start of
        # a print of the working directory and as long again for its answer.
        # Now at the client's lowest preset (100 kB/s), at 10 KiB/s and at
        # 1 MiB/s the whole operation takes a moment of the limit: what the
        # upload sends meanwhile is a count that load does not raise. Its
        # exchanges each waited for one of the client's quarter-second grants
        # (half a second of the limit sent meanwhile, three quarters at
        # 10 KiB/s); granted a sixteenth of a second at a time, an eighth to
        # three eighths.
        for rate, most in (10 << 10, 0.6), (100000, 0.4), (1 << 20, 0.4):
            with self.subTest(rate=rate):
                limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8,
                                      recv_limit=rate * 8)
                self.assertEqual(limited["head"]["result"], 0)
                source = self.big_file(4)
                up = self.start_operation("operation_create_transfer", source_paths=texts(source),
                                          destination_path="up%d" % rate, destination_host="127.0.0.1",
                                          destination_port=self.server.port)
                # The upload's data flows.
                first = bytes_sent_to(self.server.port)
                deadline = time.monotonic() + E.TIMEOUT
                while bytes_sent_to(self.server.port) - first < rate // 2:
                    self.assertLess(time.monotonic(), deadline)
                    self.e.call("operation_is_working", term_id=self.term, operation_id=up)
                    time.sleep(0.05)
                began, before = time.monotonic(), bytes_sent_to(self.server.port)
                op, result = self.run_operation("operation_create_pwd")
                sent = bytes_sent_to(self.server.port) - before
                print("[ figures ] a print of the working directory took %.2f s at %d B/s, the upload sent %d "
                      "bytes meanwhile" % (time.monotonic() - began, rate, sent))
                self.assertEqual(result, (0, 0))
                self.assertTrue(any(c == WORKING_DIR for c, _ in notifications(self.e.data, op)))
                # Behind a whole chunk it sent 512 KiB.
                self.assertLess(sent, most * rate)
                self.assertEqual(self.e.call("operation_abort", term_id=self.term, operation_id=up, reason=0x9FFD,
                                             immediately=1)["head"]["result"], 0)
                self.wait(up)
                self.assertEqual(self.e.call("operation_release", term_id=self.term,
                                             operation_id=up)["head"]["result"], 0)

    def start_limited_download(self, rate):
        """Sets the session's limit and starts a download of down.bin."""
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)
        back = tempfile.mkdtemp(prefix="down%d." % rate, dir=self.local)
        return self.start_operation("operation_create_transfer", source_paths=texts("down.bin"),
                                    destination_path=back, source_host="127.0.0.1", source_port=self.session_port)

    def abort_and_release(self, op):
        self.assertEqual(self.e.call("operation_abort", term_id=self.term, operation_id=op, reason=0x9FFD,
                                     immediately=1)["head"]["result"], 0)
        self.wait(op)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)

    def download_at_full_speed(self):
        """Downloads down.bin without a limit, returning as soon as the
        engine tells that it has ended (not polling at leisure), so that a
        transfer started next follows its last byte within milliseconds; its
        id, to be released."""
        back = os.path.join(self.local, "full.%d" % self.session_port)
        os.makedirs(back)
        op = self.start_operation("operation_create_transfer", source_paths=texts("down.bin"),
                                  destination_path=back, source_host="127.0.0.1", source_port=self.session_port)
        deadline = time.monotonic() + E.TIMEOUT
        while self.e.call("operation_is_working", term_id=self.term, operation_id=op)["fields"]["working"]["value"]:
            self.assertLess(time.monotonic(), deadline)
        return op

    def download_bytes(self, op):
        """What the engine has read from the session so far: what the kernel
        counts on the session's TCP connection, or over Kelv what the
        download reports written."""
        if self.transport == "Kelv":
            return self.moved(op, upload=False)
        return bytes_moved_with(self.session_port)[1]

    def wait_for_download_bytes(self, count, op, written=False):
        """Waits until the engine has read count more bytes from the session
        (download_bytes), or where written until the download reports count
        more written."""
        measure = (lambda: self.moved(op, upload=False)) if written else (lambda: self.download_bytes(op))
        first = measure()
        deadline = time.monotonic() + E.TIMEOUT
        while measure() - first < count:
            self.assertLess(time.monotonic(), deadline)
            self.e.call("operation_is_working", term_id=self.term, operation_id=op)
            time.sleep(0.05)

    def test_another_operation_waits_only_a_moment_behind_a_limited_download(self):
        # A print of the working directory beside a limited download waits
        # only for what the session holds ahead of its answers: the server
        # holds what its connection drains in a moment (measured by what the
        # peer has taken over TCP and WebSocket, by what it acknowledged over
        # Kelv) and the client a moment of its limit, its grants coming a
        # sixteenth of a second at a time. Each row's first print comes right
        # after a faster transfer in the same session (the 1 MiB/s row right
        # after a download at full speed), when the server had read ahead at
        # the faster pace: a transfer's first file has its connection
        # measured afresh, and until the link shows its pace the queues read
        # ahead at a slow link's. The first print has a bound of its own; the
        # later ones are bound by their median, which load hardly moves, and
        # over WebSocket by TCP's in the same run, as load moves both. Below
        # the client's presets the rate TCP carries is bound too: the
        # server's system must send segments the client's small window takes.
        # Every bound leaves room for a loaded machine and still fails what
        # the faults held ahead of a print: whole chunks and megabytes read
        # ahead (6-80 s at 100 kB/s, 15 s at 1 MiB/s), segments too large for
        # the window (10-17 s at 10 KiB/s), the 100 kB a new connection's
        # queues took in before its pace was known (7.7-11 s for the first
        # print at 10 KiB/s), and over Kelv prints that each waited longer
        # than the last (15, 20, 28, 39 s at 10 KiB/s) or behind a room of
        # 16 KiB (5.3-5.8 s), and the first print over Kelv at 10 KiB/s behind
        # data bundled at a new connection's pace after a moment's reading of
        # the link (8-19 s).
        tcp = (1 << 20, 1.5, 1.15), (100000, 2.0, 1.25), (32 << 10, 4.0, 1.5), (10 << 10, 5, 3.0)
        web_socket = (1 << 20, 1.8, 1.6), (100000, 2.5, 2.0)
        kelv = (1 << 20, 1.5, 1.1), (100000, 6, 1.2), (32 << 10, 8, 3.0), (10 << 10, 5, 3.0)
        over_tcp = {}
        first_over_tcp = {}
        for transport, rates in ("TCP", tcp), ("WebSocket", web_socket), ("Kelv", kelv):
            if transport != "TCP":
                self.connect_over(transport)
            with open(os.path.join(self.server.root, "down.bin"), "wb") as f:
                f.write(os.urandom(64 << 20))
            full = self.download_at_full_speed()
            for rate, first, later in rates:
                with self.subTest(transport=transport, rate=rate):
                    down = self.start_limited_download(rate)
                    if full is not None:
                        self.assertEqual(self.wait(full), (0, 0))
                        self.assertEqual(self.e.call("operation_release", term_id=self.term,
                                                     operation_id=full)["head"]["result"], 0)
                        full = None
                    # Two seconds of the limit: the server has learnt its pace.
                    # Counted by what the download reports written: over
                    # WebSocket the kernel's count takes in what the
                    # connection's ring reads ahead of the limit, and under
                    # load it counted two seconds of the limit 0.02 s after
                    # the start, the first print then starting before the
                    # server knew the pace (14.75 s).
                    self.wait_for_download_bytes(2 * rate, down, written=True)
                    read, since = self.download_bytes(down), time.monotonic()
                    took = []
                    for _ in range(5):
                        began = time.monotonic()
                        op, result = self.run_operation("operation_create_pwd")
                        took.append(time.monotonic() - began)
                        self.assertEqual(result, (0, 0))
                    carried = (self.download_bytes(down) - read) / (time.monotonic() - since)
                    print("[ figures ] a print of the working directory took %s s at %d B/s beside a download "
                          "over %s carrying %.0f B/s" % (", ".join("%.2f" % t for t in took), rate, transport,
                                                         carried))
                    # Within 1% on a quiet machine; 8-9% under at 10 KiB/s
                    # with the machine loaded (25-90).
                    if transport == "TCP":
                        self.assertGreater(carried, 0.85 * rate)
                        self.assertLess(carried, 1.05 * rate)
                    if transport == "WebSocket":
                        first = max(first, 2 * first_over_tcp[rate] + 0.5)
                    self.assertLess(took[0], first)
                    self.assertLess(statistics.median(took[1:]), later)
                    if transport == "TCP":
                        over_tcp[rate] = statistics.median(took[1:])
                        first_over_tcp[rate] = took[0]
                    elif transport == "WebSocket" and rate == 1 << 20:
                        self.assertLess(statistics.median(took[1:]), 1.25 * over_tcp[rate] + 0.1)
                    self.abort_and_release(down)

    def test_two_limited_downloads_at_once_both_move_and_end_intact(self):
        # The second download's start and its first chunks waited behind
        # everything the server had queued of the first: at 1 MiB/s it moved
        # no byte for 20 s. Now it moves within a few seconds, both end with
        # their files whole, and together they keep the session's limit.
        rate, size = 1 << 20, 12 << 20
        made = {}
        for name in ("one.bin", "two.bin"):
            made[name] = os.urandom(size)
            with open(os.path.join(self.server.root, name), "wb") as f:
                f.write(made[name])
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=rate * 8, recv_limit=rate * 8)
        self.assertEqual(limited["head"]["result"], 0)
        began = time.monotonic()
        ops = [self.start_operation("operation_create_transfer", source_paths=texts("one.bin"),
                                    destination_path=self.local, source_host="127.0.0.1",
                                    source_port=self.server.port)]
        self.wait_for_download_bytes(2 * rate, ops[0])
        second = time.monotonic()
        ops.append(self.start_operation("operation_create_transfer", source_paths=texts("two.bin"),
                                        destination_path=self.local, source_host="127.0.0.1",
                                        source_port=self.server.port))
        deadline = second + E.TIMEOUT
        while self.moved(ops[1], upload=False) == 0:
            self.assertLess(time.monotonic(), deadline)
            self.e.call("operation_is_working", term_id=self.term, operation_id=ops[1])
            time.sleep(0.05)
        moving = time.monotonic() - second
        self.assertEqual([self.wait(op) for op in ops], [(0, 0), (0, 0)])
        took = time.monotonic() - began
        print("[ figures ] the second download moved its first bytes after %.2f s; both ended after %.1f s at "
              "%d B/s" % (moving, took, rate))
        self.assertLess(moving, 5)
        for name in made:
            with open(os.path.join(self.local, name), "rb") as f:
                self.assertEqual(f.read() == made[name], True, name)
        # The two files at the limit, less the second of grants and buffers.
        self.assertGreater(took, 2 * size / rate - 1)

    def test_a_listing_beside_two_limited_downloads_takes_its_share(self):
        # The server's sender asked its operations in turn for one message
        # each: a listing's bundle of text blocks (50 lines, 3 KiB) went out
        # once for every chunk of each download, and a listing of 3,000
        # entries (180 KiB) beside two downloads at 512 KiB/s took 8.4-8.9 s
        # where alone it takes 0.1 s. A turn is now worth the last chunk's
        # bytes: a third of the limit, about a second.
        tree = os.path.join(self.server.root, "many")
        os.makedirs(tree)
        for i in range(3000):
            open(os.path.join(tree, "file-%05d" % i), "w").close()
        with open(os.path.join(self.server.root, "down.bin"), "wb") as f:
            f.write(os.urandom(32 << 20))
        began = time.monotonic()
        self.assertEqual(self.run_operation("operation_create_listraw", paths=texts("many"))[1], (0, 0))
        alone = time.monotonic() - began
        rate = 512 << 10
        downs = [self.start_limited_download(rate)]
        back = os.path.join(self.local, "second")
        os.makedirs(back)
        downs.append(self.start_operation("operation_create_transfer", source_paths=texts("down.bin"),
                                          destination_path=back, source_host="127.0.0.1",
                                          source_port=self.session_port))
        self.wait_for_download_bytes(2 * rate, downs[0])
        took = []
        for _ in range(3):
            began = time.monotonic()
            self.assertEqual(self.run_operation("operation_create_listraw", paths=texts("many"))[1], (0, 0))
            took.append(time.monotonic() - began)
        print("[ figures ] a listing of 3,000 entries took %.2f s alone, %s s beside two downloads at %d B/s" %
              (alone, ", ".join("%.2f" % t for t in took), rate))
        self.assertLess(statistics.median(took), 4)
        for down in downs:
            self.abort_and_release(down)

    def test_another_operation_beside_a_limited_download(self):
        # While the client reads a download at its limit, the server's
        # sending stage takes no content for a moment now and then; a print
        # of the working directory, whose answer is a TEXT BLOCK, asked for
        # its next message then refused the missing slot, and the session
        # ended (0x0049, reason 0xBFFC) with garbage on the wire. Now the
        # print is answered and the download goes on.
        with open(os.path.join(self.server.root, "down.bin"), "wb") as f:
            f.write(os.urandom(16 << 20))
        for rate in (1 << 20, 100000):
            with self.subTest(rate=rate):
                down = self.start_limited_download(rate)
                # The download's data flows.
                self.wait_for_download_bytes(rate // 2, down)
                began = time.monotonic()
                op, result = self.run_operation("operation_create_pwd")
                print("[ figures ] a print of the working directory took %.2f s at %d B/s beside a download" %
                      (time.monotonic() - began, rate))
                self.assertEqual(result, (0, 0))
                self.assertTrue(any(c == WORKING_DIR for c, _ in notifications(self.e.data, op)))
                self.abort_and_release(down)

    def test_a_long_session_gives_back_each_finished_operations_thread(self):
        # The server ran each operation on a thread of its own that it joined
        # only when the session ended: every finished one kept its 8 MiB
        # stack, 2,000 prints took the server from 0.16 to 16.6 GB of
        # address space, and under an address limit the operations began to
        # fail after a few hundred.
        self.assertEqual(self.run_operation("operation_create_pwd")[1], (0, 0))
        before = process_status(self.server.process.pid, "VmSize")
        for _ in range(200):
            self.assertEqual(self.run_operation("operation_create_pwd")[1], (0, 0))
        self.assertLess(process_status(self.server.process.pid, "VmSize") - before, 200 << 10)

    def test_many_transfers_at_once_on_one_session_share_what_they_read_ahead(self):
        # Each transfer read up to 8 MiB ahead of the session whatever ran
        # beside it: 200 downloads of 4 MiB at once took the server to 757 MB,
        # 200 of 2 MiB grew it by 381 MB and as many uploads the engine by
        # 315 MB. The sending side's growth is bounded (its threads are told),
        # and every file arrives whole.
        count, size = 200, 2 << 20
        data = self.write_many_source(size)
        for upload in (False, True):
            with self.subTest(upload=upload):
                into = os.path.join(self.server.root if upload else self.local, "many")
                ops = self.create_many_copies(upload, into, count)
                peaks = ProcessPeaks(self.e.process.pid if upload else self.server.process.pid)
                for op in ops:
                    self.e.send("request", "operation_start", term_id=self.term, operation_id=op)
                self.started(count)
                self.assertEqual([self.wait(op) for op in ops], [(0, 0)] * count)
                grown, threads = peaks.stop()
                print("[ figures ] %d %s of %d B at once: the sending side grew by %.1f MB, %d threads at most" %
                      (count, "uploads" if upload else "downloads", size, grown / 1e6, threads))
                for i in range(count):
                    with open(os.path.join(into, str(i), "many.bin"), "rb") as f:
                        self.assertEqual(f.read() == data, True, i)
                shutil.rmtree(into)
                # A sanitizer holds freed memory back for a while.
                if os.environ.get("ZYR_SANITIZED") != "1":
                    self.assertLess(grown, 250e6)

    def test_many_transfers_at_once_past_the_address_space_a_side_may_map_fail_alone(self):
        # Each transfer runs on threads of its own; past what the sending
        # side may map, a thread or a buffer it could not have ended the
        # whole process ("pure virtual method called", or no word at all).
        # Now such a transfer fails with its reason, the others go on, and
        # the side serves the next once the load has gone.
        if os.environ.get("ZYR_SANITIZED") == "1":
            self.skipTest("a sanitizer's shadow memory leaves no room to limit the address space by")
        # A session whose own threads run short of memory ends, its
        # operations with it: a server that serves one session only would
        # then end as well.
        self.start_server(sessions=0)
        self.term, _ = self.connect_terminal(self.e)
        count, size = 200, 1 << 20
        data = self.write_many_source(size)
        for upload in (False, True):
            with self.subTest(upload=upload):
                process = self.e.process if upload else self.server.process
                into = os.path.join(self.server.root if upload else self.local, "many")
                ops = self.create_many_copies(upload, into, count)
                # Room for the threads of a few dozen transfers.
                limit = AddressSpaceLimit(process.pid, 384 << 20)
                for op in ops:
                    self.e.send("request", "operation_start", term_id=self.term, operation_id=op)
                starts = self.start_results(count)
                results = [self.wait(op) if starts[i] == 0 else None for i, op in enumerate(ops)]
                self.assertIsNone(process.poll())
                failed = 0
                for i, result in enumerate(results):
                    if result is None or result[0] != 0:
                        self.assertNotEqual(result, (0, 0), i)
                        failed += 1
                        continue
                    with open(os.path.join(into, str(i), "many.bin"), "rb") as f:
                        self.assertEqual(f.read() == data, True, i)
                ended = not self.e.call("term_is_working", term_id=self.term)["fields"]["working"]["value"]
                print("[ figures ] %d %s at once under an address-space limit: %d failed%s" %
                      (count, "uploads" if upload else "downloads", failed, ", the session ended" if ended else ""))
                limit.lift()
                if ended:
                    self.term, _ = self.connect_terminal(self.e)
                os.makedirs(os.path.join(into, str(count)))
                self.assertEqual(self.run_operation("operation_create_transfer",
                                                    **self.many_copy_fields(upload, into, count))[1], (0, 0))
                shutil.rmtree(into)

    def test_a_connect_past_the_address_space_the_engine_may_map_ends_and_the_next_succeeds(self):
        # A session's threads start one after another; where one could not
        # start, those before it waited for it and the connect never ended.
        # A stage of the session that failed for want of memory found none to
        # tell its failure with either, and the engine ended (one run in ten
        # beside others). Where the engine has no room left even for the
        # connect's own thread, the start is refused (127), which ends the
        # connect as well.
        if os.environ.get("ZYR_SANITIZED") == "1":
            self.skipTest("a sanitizer's shadow memory leaves no room to limit the address space by")
        self.start_server(sessions=0)
        # Room for a few of a session's threads, not for all of them; at the
        # least, no room to read the trusted certificates the first check of
        # the server reads, which no later connect read again.
        for room in (12, 24, 40):
            with self.subTest(room=room):
                e = self.start_engine()
                self.assertEqual(e.begin()["head"]["result"], 0)
                limit = AddressSpaceLimit(e.process.pid, room << 20)
                term = e.call("term_create", application_name="engine test")["head"]["term_id"]
                started = e.call("term_connect_start", term_id=term, **self.connect_fields())["head"]["result"]
                self.assertIn(started, (0, 127))
                deadline = time.monotonic() + 20
                while started == 0 and e.call("term_connect_is_working", self.answers(),
                                              term_id=term)["fields"]["working"]["value"]:
                    self.assertLess(time.monotonic(), deadline)
                    time.sleep(0.02)
                self.assertIsNone(e.process.poll())
                limit.lift()
                self.assertEqual(self.connect_terminal(e)[1], 0)

    def test_a_server_without_a_thread_for_a_session_turns_that_client_away_alone(self):
        # Each session runs on a thread of its own; one that could not be
        # had threw out of the server's accepting loop and ended the server.
        if os.environ.get("ZYR_SANITIZED") == "1":
            self.skipTest("a sanitizer's shadow memory leaves no room to limit the address space by")
        server = self.start_server(sessions=3)
        # Less room than one thread's stack takes.
        limit = AddressSpaceLimit(server.process.pid, 2 << 20)
        e = self.start_engine()
        self.assertEqual(e.begin()["head"]["result"], 0)
        _, reason = self.connect_terminal(e)
        self.assertNotEqual(reason, 0)
        self.assertIsNone(server.process.poll())
        limit.lift()
        self.term, reason = self.connect_terminal(self.e)
        self.assertEqual(reason, 0)
        os.makedirs(os.path.join(self.server.root, "d"))
        self.assertEqual(self.run_operation("operation_create_transfer", **self.peer(False), source_paths=texts("d"),
                                            destination_path=self.local, copy_in_recursive=1)[1], (0, 0))
        self.assertTrue(os.path.isdir(os.path.join(self.local, "d")))

    def test_a_close_is_answered_at_a_limit_of_nothing(self):
        # A limit of 0 lets no byte through, and the close was never answered
        # (one still waited after 7 minutes, though the server had dropped
        # the session at 30 s). The close ends the session whatever the limit.
        limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=0, recv_limit=0)
        self.assertEqual(limited["head"]["result"], 0)
        began = time.monotonic()
        self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
        print("[ figures ] the close at a limit of 0 was answered after %.1f s" % (time.monotonic() - began))
        self.assertEqual(self.end(self.e), 0)

    def test_a_limit_past_the_largest_signed_number_limits_nothing(self):
        # The client's no limit is ~0; larger values than the session's signed
        # limits hold turned negative, a budget below nothing: the next start
        # was never answered, nor a connect made with such a limit.
        limits = (1 << 63, (1 << 64) - 2)
        for limit in limits:
            with self.subTest(limit=limit):
                limited = self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=limit, recv_limit=limit)
                self.assertEqual(limited["head"]["result"], 0)
                op = self.e.call("operation_create_pwd", term_id=self.term)["head"]["operation_id"]
                self.e.send("request", "operation_start", term_id=self.term, operation_id=op)
                seen = self.answered(["operation_start"], 15)
                self.assertEqual(seen["operation_start"][1], 0)
                self.assertEqual(self.wait(op), (0, 0))
                self.e.call("operation_release", term_id=self.term, operation_id=op)
        self.start_server(sessions=len(limits))
        for limit in limits:
            with self.subTest(connect=limit):
                self.e = self.start_engine()
                self.assertEqual(self.e.begin()["head"]["result"], 0)
                self.term, reason = self.connect_terminal(self.e, within=15, bandwidth_limitation_send=limit,
                                                          bandwidth_limitation_recv=limit)
                self.assertEqual(reason, 0)
                self.assertEqual(self.run_operation("operation_create_pwd")[1], (0, 0))

    def write_many_source(self, size):
        """Writes size random bytes as "many.bin" on both sides, the source
        of create_many_copies either way; the bytes."""
        data = os.urandom(size)
        for top in (self.server.root, self.local):
            with open(os.path.join(top, "many.bin"), "wb") as f:
                f.write(data)
        return data

    def create_many_copies(self, upload, into, count):
        """Creates count uploads or downloads of "many.bin", the nth into
        the folder into/n, which it makes; their ids."""
        ops = []
        for i in range(count):
            os.makedirs(os.path.join(into, str(i)))
            created = self.e.call("operation_create_transfer", term_id=self.term,
                                  **self.many_copy_fields(upload, into, i))
            self.assertEqual(created["head"]["result"], 0)
            ops.append(created["head"]["operation_id"])
        return ops

    def many_copy_fields(self, upload, into, i):
        """The fields of create_many_copies' nth transfer, into/n made."""
        return dict(self.peer(upload), destination_path="many/%d" % i if upload else os.path.join(into, str(i)),
                    source_paths=texts(os.path.join(self.local, "many.bin") if upload else "many.bin"))

    def start_results(self, count):
        """Reads the answers to count operation starts sent without waiting;
        their results in the order they came."""
        results = []
        while len(results) < count:
            m = self.e.read()
            if m["kind"] == "data":
                self.e.data.append(m["arg"])
            elif m["kind"] == "response" and m["name"] == "operation_start":
                results.append(m["head"]["result"])
        return results

    def started(self, count):
        """Reads the answers to count operation starts sent without waiting,
        each of which must succeed."""
        self.assertEqual(self.start_results(count), [0] * count)

    def answered(self, names, within):
        """Reads the engine's messages until a response of each name came,
        within seconds; each name's seconds, result and response."""
        began, seen = time.monotonic(), {}
        self.e.sock.settimeout(within)
        while len(seen) < len(names):
            m = self.e.read()
            if m["kind"] == "response" and m["name"] in names:
                seen[m["name"]] = (time.monotonic() - began, m["head"]["result"], m)
        self.e.sock.settimeout(E.TIMEOUT)
        return seen

    def test_a_start_held_by_a_limit_of_a_byte_holds_neither_a_raise_of_the_limit_nor_a_close(self):
        # At 1 B/s a print-working-directory's start waits minutes for its
        # request to go out; the raise of the limit that would let it go,
        # and the close, waited behind it (neither answered within 60 s).
        for ending in ("term_modify_bwlimit", "term_close"):
            with self.subTest(ending):
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=8, recv_limit=8)
                op = self.e.call("operation_create_pwd", term_id=self.term)["head"]["operation_id"]
                self.e.send("request", "operation_start", term_id=self.term, operation_id=op)
                time.sleep(0.5)
                if ending == "term_modify_bwlimit":
                    self.e.send("request", ending, term_id=self.term, send_limit=1 << 40, recv_limit=1 << 40)
                else:
                    self.e.send("request", ending, term_id=self.term)
                seen = self.answered([ending, "operation_start"], 30)
                self.assertLess(seen[ending][0], 5, seen)
                self.assertEqual(seen[ending][1], 0)
        self.assertEqual(self.end(self.e), 0)

    def test_a_start_held_by_a_limit_of_nothing_is_asked_after_and_cancelled_at_once(self):
        # At a limit of 0 a print-working-directory's start waits for ever
        # for its request to go out, and its is-working and its cancel
        # waited behind it: neither was answered. Both are answered at once,
        # and the cancelled start ends with the cancel's reason, whether the
        # start waits already or they come right behind it, before its
        # thread has begun it (then nothing at all was answered within 10 s).
        for cancel, delay in itertools.product(("operation_abort", "operation_on_abort"), (0.5, 0)):
            with self.subTest(cancel=cancel, delay=delay):
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=0, recv_limit=0)
                op = self.e.call("operation_create_pwd", term_id=self.term)["head"]["operation_id"]
                self.e.send("request", "operation_start", term_id=self.term, operation_id=op)
                time.sleep(delay)
                self.e.send("request", "operation_is_working", term_id=self.term, operation_id=op)
                self.e.send("request", cancel, term_id=self.term, operation_id=op, reason=0x9FFD, immediately=1)
                seen = self.answered(["operation_is_working", cancel, "operation_start"], 30)
                print("[ figures ] %s at a limit of 0: is-working answered after %.1f s, the cancel after %.1f s, "
                      "the start after %.1f s" % (cancel, seen["operation_is_working"][0], seen[cancel][0],
                                                  seen["operation_start"][0]))
                self.assertLess(seen["operation_is_working"][0], 1, seen)
                self.assertTrue(seen["operation_is_working"][2]["fields"]["working"]["value"])
                self.assertLess(seen[cancel][0], 1, seen)
                self.assertEqual(seen[cancel][1], 0)
                self.assertEqual(self.wait(op)[1], 0x9FFD)
                self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"],
                                 0)
        self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
        self.assertEqual(self.end(self.e), 0)

    def test_a_cancel_at_a_limit_of_a_byte_is_answered_at_once(self):
        # The upload's data chunk on its way when the limit fell to 1 B/s
        # went on at that rate ahead of the cancel (a kibibyte at least,
        # some 17 minutes), and the server's answers to the cancel were read
        # at that rate too: the cancel was not answered within 60 s, and the
        # engine answered nothing else meanwhile. Either form of the cancel
        # is answered and the upload ends within seconds, on every transport.
        source = self.big_file(64)
        for transport in "TCP", "WebSocket", "Kelv":
            for cancel in "operation_abort", "operation_on_abort":
                with self.subTest(transport=transport, cancel=cancel):
                    if transport != "TCP":
                        self.connect_over(transport)
                    elif cancel != "operation_abort":
                        self.start_server()
                        self.session_port = self.server.port
                        self.e = self.start_engine()
                        self.assertEqual(self.e.begin()["head"]["result"], 0)
                        self.term, reason = self.connect_terminal(self.e)
                        self.assertEqual(reason, 0)
                    op = self.start_slow_upload(source)
                    self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=8, recv_limit=8)
                    time.sleep(0.5)
                    began = time.monotonic()
                    self.e.sock.settimeout(20)
                    self.assertEqual(self.e.call(cancel, term_id=self.term, operation_id=op, reason=0x9FFD,
                                                 immediately=1)["head"]["result"], 0)
                    answered = time.monotonic() - began
                    self.wait(op)
                    ended = time.monotonic() - began
                    self.e.sock.settimeout(E.TIMEOUT)
                    print("[ figures ] %s over %s at 1 B/s: answered after %.1f s, ended after %.1f s" %
                          (cancel, transport, answered, ended))
                    self.assertLess(ended, 5)
                    self.assertEqual(self.e.call("operation_release", term_id=self.term,
                                                 operation_id=op)["head"]["result"], 0)
                    self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
                    self.assertEqual(self.end(self.e), 0)

    def test_a_print_after_a_long_hold_at_a_byte_a_second_is_answered_soon_after_the_limit_is_raised(self):
        # An idle session held at 1 B/s goes on hearing its server's
        # keep-alives. Held for 90 s, its first print after the limit was
        # raised took 25 s over TCP and 13 s over WebSocket: the receive
        # buffer, cut at once to the limit's size, dropped the keep-alives
        # beyond a few, and the server's resends had backed off to one in 26
        # s. A session a transport, all held at once.
        server = self.start_server(sessions=4, options=["ws=0", "wss=0", "kelv=0"])
        sessions = []
        for transport in ("TCP", "WebSocket", "WebSocket over TLS", "Kelv"):
            option, fields = self.TRANSPORTS.get(transport, (None, {}))
            port = server.listening[option] if option else server.port
            if transport == "Kelv":
                fields = dict(fields, kelv_port=port)
            e = self.start_engine()
            self.assertEqual(e.begin()["head"]["result"], 0)
            term, reason = self.connect_terminal(e, port=port, **fields)
            self.assertEqual(reason, 0)
            sessions.append((transport, e, term))
        # An idle session tells its server of its pause right after the
        # connect, and only a paused server sends keep-alives. A limit that
        # came first held that notice (82 bytes over WebSocket with TLS)
        # to 1 B/s, and with nothing to hear meanwhile the transport's 30 s
        # time-out ended the session: two seconds for the notices to leave.
        time.sleep(2)
        for transport, e, term in sessions:
            self.assertEqual(e.call("term_modify_bwlimit", term_id=term, send_limit=8,
                                    recv_limit=8)["head"]["result"], 0)
        time.sleep(90)
        for transport, self.e, self.term in sessions:
            with self.subTest(transport=transport):
                raised = time.monotonic()
                self.e.call("term_modify_bwlimit", term_id=self.term, send_limit=1 << 40, recv_limit=1 << 40)
                op = self.start_operation("operation_create_pwd")
                self.notified_within(op, WORKING_DIR, 40)
                took = time.monotonic() - raised
                print("[ figures ] over %s a print after 90 s at 1 B/s was answered %.1f s after the raise" %
                      (transport, took))
                self.assertEqual(self.wait(op), (0, 0))
                self.assertLess(took, 3)

    def test_a_terminal_closed_while_an_upload_runs_stops_it_and_answers(self):
        # The logout left the upload performing, and releasing it after the
        # close waited on it for ever: the close was never answered and the
        # engine served nothing more.
        self.start_slow_upload(self.big_file(64))
        self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
        self.assertEqual(self.end(self.e), 0)
        self.assertLess(os.path.getsize(os.path.join(self.server.root, "big")), 64 << 20)

    def test_a_client_that_leaves_mid_transfer_ends_the_engine(self):
        self.start_slow_upload(self.big_file())
        self.assertGreater(self.e.finish(), 0, "ended by its own exit, not a signal")
        self.assertFalse(os.path.exists(self.e.path))

    def test_a_client_that_leaves_mid_listing_ends_the_engine(self):
        tree = os.path.join(self.server.root, "many")
        os.makedirs(tree)
        for i in range(3000):
            open(os.path.join(tree, "file-%05d" % i), "w").close()
        created = self.e.call("operation_create_listraw", term_id=self.term, paths=texts("many"))
        op = created["head"]["operation_id"]
        self.e.send("request", "operation_start", term_id=self.term, operation_id=op)
        status = self.e.finish()
        with open(self.e.err_path) as f:
            self.assertNotIn("Sanitizer", f.read())
        self.assertGreater(status, 0, "ended by its own exit, not a signal")
        self.assertFalse(os.path.exists(self.e.path))

    def start_overwrite_question(self):
        """Starts an upload of a folder over a file of the server's, asking
        before it overwrites, and waits for the question; its id."""
        name = "q%d" % len(os.listdir(self.local))
        write_named(self.local, os.path.join(name, "a"))
        os.makedirs(os.path.join(self.server.root, name))
        with open(os.path.join(self.server.root, name, "a"), "w") as f:
            f.write("old")
        created = self.transfer(True, [os.path.join(self.local, name)], ".", overwrite_mode=CONFIRM_MODE)
        op = created["head"]["operation_id"]
        self.e.questions.clear()
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
        deadline = time.monotonic() + E.TIMEOUT
        while not self.e.questions:
            self.assertLess(time.monotonic(), deadline)
            self.e.call("operation_is_working", term_id=self.term, operation_id=op)
            time.sleep(0.02)
        return op

    def test_a_client_that_leaves_while_a_run_waits_ends_the_engine(self):
        # The client leaves while a run waits for it (its question open) or
        # for the peer (a limited upload), alone or after it asked for the
        # run to stop; a shutdown waits for the run's end and so for the
        # question's answer. The engine ends of itself within seconds: with
        # a shutdown waiting it ran on for good.
        self.start_server(sessions=6)
        on_abort = ("operation_on_abort", dict(reason=0x9FFD, immediately=1))
        shutdown = ("operation_shutdown", {})
        for waiting, then in itertools.product(("question", "limited upload"), (None, on_abort, shutdown)):
            with self.subTest(waiting=waiting, then=then and then[0]):
                self.e = self.start_engine()
                self.assertEqual(self.e.begin()["head"]["result"], 0)
                self.term, reason = self.connect_terminal(self.e)
                self.assertEqual(reason, 0)
                self.session_port = self.server.port
                if waiting == "question":
                    op = self.start_overwrite_question()
                else:
                    op = self.start_slow_upload(self.big_file(64))
                if then:
                    self.e.send("request", then[0], term_id=self.term, operation_id=op, **then[1])
                    time.sleep(0.5)
                self.e.close()
                try:
                    status = self.e.process.wait(10)
                except subprocess.TimeoutExpired:
                    status = None
                self.assertIsNotNone(status, "still running 10 s after its client left")
                self.assertGreater(status, 0, "ended by its own exit, not a signal")
                self.assertFalse(os.path.exists(self.e.path))

    def test_a_shutdown_asked_under_an_open_question_is_answered_once_the_run_ends(self):
        # A shutdown of a run still going waits for its end; it stopped the
        # run where it was and then waited for an end that never came, and
        # was never answered.
        op = self.start_overwrite_question()
        question = self.e.questions[-1]
        self.e.send("request", "operation_shutdown", term_id=self.term, operation_id=op)
        time.sleep(0.5)
        self.e.answer(question, {question["name"]: {"yes": 1, "to_all": 0}})
        self.e.sock.settimeout(E.TIMEOUT)
        while True:
            m = self.e.read()
            if m["kind"] == "response" and m["name"] == "operation_shutdown":
                break
        self.assertEqual(m["head"]["result"], 0)
        self.assertEqual(self.wait(op), (0, 0))
        self.assertEqual(tree_contents(os.path.join(self.server.root, "q0")), tree_contents(os.path.join(self.local, "q0")))
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        self.assertEqual(self.e.call("term_close", term_id=self.term)["head"]["result"], 0)
        self.assertEqual(self.end(self.e), 0)

    def test_a_download_past_the_receiving_file_map_keeps_its_pace(self):
        # With ahead listing the receiving side holds at most 50,000 files
        # listed and not yet written: the server's offers beyond them are
        # refused and offered again once it has room. 100,000 files of 1 KiB
        # take seconds; pausing before each refused file took most of an hour.
        tree = os.path.join(self.server.root, "many")
        subprocess.run(["sh", "-c", 'for d in $(seq 1 100); do mkdir -p "$1/d$d" && '
                        'head -c 1024000 /dev/urandom | split -b 1024 -d -a 3 - "$1/d$d/f"; done', "sh", tree],
                       check=True)
        created = self.transfer(False, ["many"], self.local, ahead_listing=1)
        op = created["head"]["operation_id"]
        self.assertEqual(self.e.call("operation_start", term_id=self.term, operation_id=op)["head"]["result"], 0)
        def arrived():
            return sum(len(names) for _, _, names in os.walk(os.path.join(self.local, "many")))
        # The pause before each refused file took most of an hour; on a
        # loaded machine the run itself takes more than a minute (98,451
        # files had arrived after 60 s with the engine, the server and this
        # client on two busy cores).
        bound = 10 * E.TIMEOUT
        deadline = time.monotonic() + bound
        while self.e.call("operation_is_working", term_id=self.term, operation_id=op)["fields"]["working"]["value"]:
            # The notifications are not looked at: 100,000 files' worth is
            # not kept.
            self.e.data.clear()
            if time.monotonic() > deadline:
                self.fail("%d files arrived in %d s" % (arrived(), bound))
            time.sleep(0.02)
        result = self.e.call("operation_get_result", term_id=self.term, operation_id=op)["fields"]
        self.assertEqual((result["exit_code"]["value"], result["reason"]["value"]), (0, 0))
        self.assertEqual(arrived(), 100000)


if __name__ == "__main__":
    unittest.main()
