"""What every row of the race shares: the programs a user runs (the test
client, the test server and the engine) found in a build tree, processes
pinned to the same cores and timed from spawn to reaped exit with the CPU
time they and their children used, the checks of a destination (sha256 of
a file, a compare of two trees) and the credentials a session to the test
server needs.

A row names the program of ours and its rivals as commands; before every
timed run it may prepare the destination (untimed), after it the run's
destination is checked, and a run whose destination differs from its
source fails the row."""
import hashlib
import os
import shutil
import stat
import subprocess
import tempfile
import time


class Failure(Exception):
    """A row that cannot be run or whose result is wrong."""


class Programs:
    """The programs of a build tree."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.client = self._find("zyr_test_client")
        self.server = self._find("zyr_test_server")
        self.engine = self._find("zyr-terminal-proxy", required=False)

    def _find(self, name, required=True):
        for root, _, files in os.walk(self.build):
            if name in files:
                path = os.path.join(root, name)
                if os.access(path, os.X_OK):
                    return path
        if required:
            raise Failure("%s is not built in %s (build it with the tests)" % (name, self.build))
        return None


class Credentials:
    """A server key and certificate for 127.0.0.1 (openssl), a user file for
    alice whose password is drawn for this run, and alice's Ed25519 key with
    the authorized-keys file that lists it (ssh-keygen)."""

    def __init__(self, directory):
        self.dir = directory
        self.key = os.path.join(directory, "key.pem")
        self.cert = os.path.join(directory, "cert.pem")
        self.users = os.path.join(directory, "users")
        self.user_key = os.path.join(directory, "alice")
        self.authorized_keys = os.path.join(directory, "%u.pub")
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.key, "-out",
                        self.cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                       **quiet)
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", self.user_key], **quiet)
        with open(self.users, "w") as f:
            f.write("alice:%s\n" % os.urandom(16).hex())
        self._logs = 0

    def server_log(self):
        """A new file for a test server's output, beside the credentials."""
        self._logs += 1
        return os.path.join(self.dir, "server-%d.log" % self._logs)


class Run:
    """One timed run: wall seconds, CPU seconds (user and system, the
    process and its children), and the failure, if any."""

    def __init__(self, seconds, cpu, failure=None):
        self.seconds = seconds
        self.cpu = cpu
        self.failure = failure


# The processes that serve the row being raced (test servers, sshd), which
# the runs do not start: what CPU they use during a run is the other end's
# share of it. A server adds its process when it starts and takes it out
# when it stops.
serving = []


def start_test_server(argv, log):
    """Starts a test server (argv, with its pinning) and adds it to serving:
    its standard output comes back for its "listening" lines, its error
    output goes to the file log, and so will the rest of its output once
    drain_to_log is called. The log tells why a run the server served
    failed (serving_log_tail)."""
    with open(log, "w") as errors:
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=errors, text=True)
    process.log = log
    serving.append(process)
    return process


def drain_to_log(process):
    """The session lines of a started test server that nobody reads: a
    thread would; here they go to its log, so that its pipe never fills."""
    with open(process.log, "a") as log:
        return subprocess.Popen(["cat"], stdin=process.stdout, stdout=log)


def serving_log_tail(size=600):
    """The end of each serving test server's log, for a failed run's
    message: the server's side of the failure."""
    tails = []
    for process in serving:
        log = getattr(process, "log", None)
        if log is None:
            continue
        with open(log, "rb") as f:
            f.seek(max(0, os.path.getsize(log) - size))
            tails.append("%s ends: %s" % (os.path.basename(log), f.read().decode(errors="replace")))
    return "; ".join(tails)


def serving_cpu():
    """The CPU seconds (user and system) the serving processes have used so
    far, each with all its descendants, living, dead or reaped: a session
    child that ends during a run is counted whether or not its parent has
    reaped it yet when the run is timed."""
    parents = {}
    spent = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the name: state, ppid, ... utime, stime, cutime, cstime.
        parents[int(entry)] = int(fields[1])
        spent[int(entry)] = sum(int(x) for x in fields[11:15])
    counted = {p.pid for p in serving if p.poll() is None}
    grew = True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in counted and pid not in counted:
                counted.add(pid)
                grew = True
    return sum(spent.get(pid, 0) for pid in counted) / os.sysconf("SC_CLK_TCK")


def run_pinned(cores, argv, stdin_text="", cwd=None, env=None):
    """Runs argv pinned to cores (taskset -c) with stdin_text as its input
    and its output kept; the Run, with the end of its error output as the
    failure when it did not exit with 0."""
    full = ["taskset", "-c", cores] + list(argv)
    out = tempfile.TemporaryFile()
    start = time.monotonic()
    process = subprocess.Popen(full, stdin=subprocess.PIPE, stdout=out, stderr=out, cwd=cwd, env=env)
    if stdin_text:
        process.stdin.write(stdin_text.encode())
    process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    cpu = usage.ru_utime + usage.ru_stime
    if process.returncode != 0:
        out.seek(0)
        text = out.read().decode(errors="replace")
        return Run(seconds, cpu, "%s exited with %d: %s" % (os.path.basename(argv[0]), process.returncode,
                                                             text[-600:]))
    return Run(seconds, cpu)


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        while True:
            block = f.read(1 << 22)
            if not block:
                return digest.hexdigest()
            digest.update(block)


def tree_listing(top, modes=True):
    """Every entry beneath top by its relative path: its kind, its mode bits
    when modes, and its size and sha256 (a file) or target (a link)."""
    out = {}
    for d, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(d, name)
            rel = os.path.relpath(path, top)
            st = os.lstat(path)
            mode = stat.S_IMODE(st.st_mode) if modes else 0
            if stat.S_ISLNK(st.st_mode):
                out[rel] = ("link", os.readlink(path))
            elif stat.S_ISDIR(st.st_mode):
                out[rel] = ("dir", mode)
            else:
                with open(path, "rb") as f:
                    out[rel] = ("file", mode, st.st_size, hashlib.sha256(f.read()).hexdigest())
    return out


_listings = {}


def compare_trees(source, destination, modes=True):
    """None when the trees hold the same entries; else what differs first.
    The source's listing is taken once: the rows never change a source."""
    if (source, modes) not in _listings:
        _listings[(source, modes)] = tree_listing(source, modes)
    want = _listings[(source, modes)]
    got = tree_listing(destination, modes)
    if want == got:
        return None
    missing = sorted(set(want) - set(got))
    extra = sorted(set(got) - set(want))
    changed = sorted(k for k in set(want) & set(got) if want[k] != got[k])
    return "missing %s, extra %s, different %s" % (missing[:3], extra[:3], changed[:3])


def remove(path):
    if os.path.islink(path) or os.path.isfile(path):
        os.unlink(path)
    elif os.path.isdir(path):
        shutil.rmtree(path)


def drop_dirty_pages():
    """Writes back what earlier runs left dirty, so that no run pays for
    another's writing back."""
    os.sync()


class Contender:
    """One program of a row: its label, the command that runs it (a
    function of the run's number), what it reads on its standard input,
    what to do before each run (untimed) and the check of its result (None
    when right, else why not)."""

    def __init__(self, label, command, prepare=None, check=None, stdin_text=""):
        self.label = label
        self.command = command
        self.prepare = prepare or (lambda number: None)
        self.check = check or (lambda number: None)
        self.stdin_text = stdin_text


class Row:
    """A row of the table: ours against the judged rival, and further
    rivals shown for reference. setup() makes the fixtures once (untimed)
    and may raise Failure to skip the row with the reason."""

    def __init__(self, name, ours, rival, references=(), setup=None, teardown=None):
        self.name = name
        self.ours = ours
        self.rival = rival
        self.references = list(references)
        self.setup = setup or (lambda: None)
        self.teardown = teardown or (lambda: None)

    def contenders(self):
        return [self.ours, self.rival] + self.references


class Skipped(Row):
    """A row that this harness lists but does not run (yet): why not."""

    def __init__(self, name, reason):
        super().__init__(name, None, None)
        self.reason = reason


class TestClient:
    """The test client's command lines. A transfer with an empty host is a
    local copy: both sides run in the client, over the in-process pair of
    sessions, as a command of the tools API."""

    def __init__(self, programs, credentials, cipher="31"):
        self.programs = programs
        self.credentials = credentials
        self.cipher = cipher

    def local(self, words):
        return [self.programs.client, "", "0", "alice", self.cipher, "ca=" + self.credentials.cert] + list(words)

    def remote(self, port, words, channels=1, transport="tcp", key=True):
        argv = [self.programs.client, "127.0.0.1", str(port), "alice", self.cipher, "ca=" + self.credentials.cert]
        if key:
            argv.append("key=" + self.credentials.user_key)
        argv += ["channels=%d" % channels, "transport=" + transport]
        return argv + list(words)


class TestServer:
    """A test server on a free loop-back port serving beneath root, pinned
    to cores; the options are the server's own words (e.g. "channels=4").
    Stopped by stop()."""

    def __init__(self, programs, credentials, root, cores, options=()):
        argv = ["taskset", "-c", cores, programs.server, "127.0.0.1", "0", credentials.key, credentials.cert,
                credentials.users, "root=" + root, "authorized-keys=" + credentials.authorized_keys] + list(options)
        self.process = start_test_server(argv, credentials.server_log())
        line = self.process.stdout.readline()
        if not line.startswith("listening "):
            self.stop()
            raise Failure("the test server did not listen: %r" % line)
        self.port = int(line.split()[1])
        self._drain = drain_to_log(self.process)

    def stop(self):
        if self.process in serving:
            serving.remove(self.process)
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
