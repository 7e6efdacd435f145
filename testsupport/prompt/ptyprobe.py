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


def threads(pid):
    """{thread id: (name, utime + stime in ticks)}."""
    found = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                text = f.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        found[int(tid)] = (name, int(fields[11]) + int(fields[12]))
    return found


def cpu_share(pid, seconds):
    """The share of one core the process used over the time given, and the
    threads that used any of it."""
    hz = os.sysconf("SC_CLK_TCK")
    before, threads_before = ticks(pid), threads(pid)
    start = time.monotonic()
    time.sleep(seconds)
    after, threads_after = ticks(pid), threads(pid)
    wall = time.monotonic() - start
    busy = {}
    for tid, (name, used) in threads_after.items():
        spent = used - threads_before.get(tid, (name, 0))[1]
        if spent:
            busy["%s/%d" % (name, tid)] = spent / hz
    return (after - before) / hz / wall, busy
