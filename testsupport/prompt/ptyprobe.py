"""The prompt probe run in a pseudo-terminal of its own, which is its
controlling terminal, standard input and standard output: the test reads what
it writes and types its answers."""
import os
import pty
import re
import select
import signal
import time

PROBE = os.environ.get("ZYR_PROMPT_PROBE", "")
WAIT = 20.0
# The terminal's end-of-file character, typed at the start of a line.
EOF_KEY = b"\x04"


class ProbeTimeout(AssertionError):
    pass


class Probe:
    def __init__(self, *args):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            try:
                os.execv(PROBE, [PROBE, *args])
            finally:
                os._exit(127)
        self.seen = b""
        self._at = 0

    def read_until(self, pattern, wait=WAIT):
        """Reads until the output after the last match holds pattern (bytes,
        a regular expression); answers the match."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + wait
        while True:
            found = expression.search(self.seen, self._at)
            if found:
                self._at = found.end()
                return found
            left = deadline - time.monotonic()
            if left <= 0:
                raise ProbeTimeout("no %r in %r" % (pattern, self.seen[self._at:]))
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                raise ProbeTimeout("the probe ended before %r: %r" % (pattern, self.seen[self._at:]))
            self.seen += chunk

    def type(self, data):
        os.write(self.master, data)

    def wait(self, wait=WAIT):
        """The probe's exit status, after reading what it still writes."""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.pid = 0
                return os.waitstatus_to_exitcode(status)
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    self.seen += os.read(self.master, 4096)
                except OSError:
                    pass
        raise ProbeTimeout("the probe did not end: %r" % self.seen[self._at:])

    def close(self):
        if self.pid:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.pid = 0
        os.close(self.master)


def ticks(pid):
    """utime + stime of every thread of the process, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the line; the split starts at field 3.
    return int(fields[11]) + int(fields[12])


def on_cpu(pid):
    """{thread id: nanoseconds on a CPU} from the scheduler's counts, which
    are exact where utime and stime are sampled at each clock tick."""
    found = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                found[int(tid)] = int(f.read().split()[0])
        except OSError:
            continue
    return found


class Share:
    """The share of one core a process used over a time: by utime + stime
    (ticks) and by the scheduler's exact counts (exact), with the
    microseconds per second of each thread that used any."""

    def __init__(self, pid, seconds):
        hz = os.sysconf("SC_CLK_TCK")
        ticks_before, cpu_before = ticks(pid), on_cpu(pid)
        start = time.monotonic()
        time.sleep(seconds)
        ticks_after, cpu_after = ticks(pid), on_cpu(pid)
        self.wall = time.monotonic() - start
        self.ticks = (ticks_after - ticks_before) / hz / self.wall
        spent = {tid: ns - cpu_before.get(tid, 0) for tid, ns in cpu_after.items()}
        self.exact = sum(spent.values()) / 1e9 / self.wall
        self.threads = {tid: round(ns / 1e3 / self.wall) for tid, ns in spent.items() if ns}

    def __str__(self):
        return "%.3f%% of a core over %.1f s (utime+stime %.2f%%); per thread, us/s: %s" % (
            self.exact * 100, self.wall, self.ticks * 100, self.threads)
