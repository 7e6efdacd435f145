#!/usr/bin/env python3
"""The real program under Xvfb when a session's engine goes and when the
program itself is stopped, with no private runtime folder, so that each
engine's socket lies in a folder the client makes under /var/tmp:

- the engine of an idle session is killed: within seconds one "Session
  error" box says so over the session window, which shows "Not Connected"
  and its Reconnect button; the engine is reaped (no zombie) and its socket
  folder is gone;
- the server of an idle session is killed: its engine sees the connection
  end at once, waits out the end of the stream (at most 10 s, in case the
  session is ending anyway) and gives the session up, and within seconds of
  that one "Session error" box says so, with the line that offers
  Reconnect;
- the Kelv server of an idle session is killed: nothing comes back over
  UDP but the server host's port-unreachable for the session's keep-alive,
  which ends the engine's session, and one "Session error" box says so
  within seconds (within 45 s here, where it took four minutes and more);
- the program is stopped with SIGTERM while a session is connected: it ends
  with status 0, its engine ends and the socket folder goes;
- a socket folder left by an engine that ended with a client killed before
  (only the socket of a process that no longer runs) is removed when the
  program starts, and a folder in use beside it is kept.

Screenshots go to <build>/screenshots/program/ ("lost-" and a step).

Usage: lost_engine_under_xvfb.py <client program> <test server> <build folder>"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
from program_under_xvfb import Failure, check, log_in, shoot, wait_for  # noqa: E402


def socket_folders_of(pid):
    """The made folders that hold the socket of the engine pid."""
    return [os.path.join("/var/tmp", n) for n in os.listdir("/var/tmp")
            if n.startswith(".zyrtp-") and os.path.exists(os.path.join("/var/tmp", n, ".zyrtp." + pid))]


def reaped(pid):
    """Whether the process is gone for good: a zombie still has its entry."""
    return not os.path.exists("/proc/" + pid)


def the_engine(program):
    found = set()
    wait_for(lambda: len(found.update(program_test.engines(program)) or found) == 1, "no single engine runs", 20)
    return found.pop()


def no_runtime_folder(env):
    env.pop("XDG_RUNTIME_DIR", None)


def left_folder():
    """A folder as a killed client leaves it: the socket of a process that
    no longer runs (a child's, reaped)."""
    child = subprocess.Popen(["true"])
    child.wait()
    folder = tempfile.mkdtemp(prefix=".zyrtp-", dir="/var/tmp")
    left = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    left.bind(os.path.join(folder, ".zyrtp.%d" % child.pid))
    left.close()
    return folder


def told_losses(work):
    """The boxes the client's log says told of a lost session."""
    log = program_test.client_log(work)
    return [line for line in open(log, errors="replace")
            if "on_fs_exception_thrown msg_box" in line or "on_fs_except_thrown msg_box" in line]


def one_box_dismissed(x, work, name):
    """The one box of that name, once the client has told every loss it
    will (a second would come within the second after the first), closed
    with Return. On a busy machine the key can reach the window before the
    box has the keyboard: it is sent again to the box itself."""
    box = x.wait_window(name, 15)
    time.sleep(1.0)
    check(len(x.windows(name)) == 1, f"{len(x.windows(name))} boxes {name!r} shown")
    check(len(told_losses(work)) == 1, f"the log tells of {len(told_losses(work))} boxes: {told_losses(work)}")
    for attempt in range(3):
        if attempt == 0:
            x.key(box, "Return")
        else:
            print("the box stayed; Return sent to it again")
            x.xdotool("key", "--window", str(box), "Return")
        try:
            x.wait_gone(name, 10)
            return
        except AssertionError:
            pass
    raise Failure(f"the box {name!r} stayed after three Returns")


def engine_log(work):
    """The session engine's own log in the test's home."""
    return os.path.join(os.path.dirname(program_test.client_log(work)), "zyr.log")


def engine_lines(work, words, since):
    """The lines of the session engine's log past the offset since that hold
    words."""
    with open(engine_log(work), "rb") as log:
        log.seek(since)
        return [line for line in log.read().decode(errors="replace").splitlines() if words in line]


def test_server_of(server, work):
    """The pid of the test server program that serves this run's root.
    Other tests run servers of the same build beside this one: the program
    alone would name whichever of them /proc lists first, and killing it
    ended another test's session in the middle of its transfer."""
    served = ("root=" + os.path.join(work, "root")).encode()
    for pid in os.listdir("/proc"):
        try:
            if not pid.isdigit() or os.readlink(f"/proc/{pid}/exe") != os.path.realpath(server):
                continue
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if served in f.read().split(b"\0"):
                    return int(pid)
        except OSError:
            pass
    raise Failure("no test server runs")


def main():
    client, server, build = sys.argv[1:4]
    shots = os.path.join(build, "screenshots", "program")

    def killed_engine(x, work, env, program):
        commander = log_in(x)
        engine = the_engine(program)
        folders = socket_folders_of(engine)
        check(len(folders) == 1, f"the engine's socket is not in one made folder: {folders}")
        shoot(x, shots, "lost-01-session", commander)
        os.kill(int(engine), signal.SIGKILL)
        box = x.wait_window("^Session error$", 15)
        time.sleep(0.3)
        shoot(x, shots, "lost-02-engine-killed-box", box)
        shoot(x, shots, "lost-03-engine-killed-screen")
        wait_for(lambda: reaped(engine), "the killed engine was not reaped", 15)
        wait_for(lambda: not os.path.exists(folders[0]), "the killed engine's socket folder stayed", 15)
        one_box_dismissed(x, work, "^Session error$")
        shoot(x, shots, "lost-04-not-connected", commander)
        program.send_signal(signal.SIGTERM)
        check(program.wait(30) == 0, "the program did not end with status 0 on SIGTERM")
        return "a killed engine was told, reaped and its folder removed"

    def killed_server(x, work, env, program):
        commander = log_in(x)
        before_kill = os.path.getsize(engine_log(work))
        os.kill(test_server_of(server, work), signal.SIGKILL)
        started = time.monotonic()
        # The engine reads the end of the stream at once and waits it out
        # for the time-out its log names (a session that ends anyway ends
        # meanwhile), unless a failed send ends it sooner; the client, which
        # asks its engine every second, then tells the loss. Each step is
        # waited for from the one before, with room for a busy machine.
        noticed = []

        def engine_noticed():
            noticed[:] = engine_lines(work, "wait_on_eos started (", before_kill)[:1]
            return bool(noticed) or bool(x.windows("^Session error$"))

        wait_for(engine_noticed, "the engine saw no end of its stream and no box told the loss within 15 s", 15)
        seen = time.monotonic()
        wait = 0
        if noticed:
            wait = int(noticed[0].split("wait_on_eos started (")[1].split()[0])
            check(0 < wait <= 10, f"the engine waits out an end of stream for {wait} s: {noticed[0]}")
        box = x.wait_window("^Session error$", wait + 15)
        print("the idle session's engine saw the end of the stream %.1f s after its server was killed, waits it "
              "out for %d s, and the box came %.1f s after it saw it"
              % (seen - started, wait, time.monotonic() - seen))
        check(beside.poll() is None, "the server of another test beside this one was killed")
        time.sleep(0.3)
        shoot(x, shots, "lost-06-server-killed-box", box)
        one_box_dismissed(x, work, "^Session error$")
        shoot(x, shots, "lost-07-server-killed-not-connected", commander)
        program.send_signal(signal.SIGTERM)
        check(program.wait(30) == 0, "the program did not end with status 0 on SIGTERM")
        return "an idle session whose server was killed was told"

    def killed_kelv_server(x, work, env, program):
        commander = log_in(x)
        shoot(x, shots, "lost-08-kelv-session", commander)
        os.kill(test_server_of(server, work), signal.SIGKILL)
        started = time.monotonic()
        box = x.wait_window("^Session error$", 45)
        print("the idle Kelv session was told %.1f s after its server was killed" % (time.monotonic() - started))
        time.sleep(0.3)
        shoot(x, shots, "lost-09-kelv-server-killed-box", box)
        one_box_dismissed(x, work, "^Session error$")
        shoot(x, shots, "lost-10-kelv-server-killed-not-connected", commander)
        program.send_signal(signal.SIGTERM)
        check(program.wait(30) == 0, "the program did not end with status 0 on SIGTERM")
        return "an idle Kelv session whose server was killed was told"

    def stopped_program(x, work, env, program):
        wait_for(lambda: not os.path.exists(stale), "the folder a killed client left stayed after the start", 15)
        commander = log_in(x)
        engine = the_engine(program)
        folders = socket_folders_of(engine)
        check(len(folders) == 1, f"the engine's socket is not in one made folder: {folders}")
        shoot(x, shots, "lost-05-session-before-sigterm", commander)
        program.send_signal(signal.SIGTERM)
        check(program.wait(30) == 0, "the program did not end with status 0 on SIGTERM")
        wait_for(lambda: reaped(engine), "the engine outlived the program", 15)
        check(not os.path.exists(folders[0]), f"the socket folder {folders[0]} stayed after SIGTERM")
        check(os.path.isdir(in_use), "a folder in use was removed at the start")
        return "SIGTERM ended the program, its engine and the socket folder"

    status = program_test.run_program_test(client, server, shots, "kob-lost-", killed_engine,
                                           "lost-failure-screen.png", before_start=no_runtime_folder)
    # A server of the same program that another test runs, started first so
    # that /proc lists it before this run's own.
    beside_work = tempfile.mkdtemp(prefix="kob-lost-beside-")
    beside, _ = program_test.start_server(server, beside_work)
    try:
        status |= program_test.run_program_test(client, server, shots, "kob-lost-", killed_server,
                                                "lost-failure-screen.png", before_start=no_runtime_folder)
    finally:
        beside.kill()
        beside.wait()
        shutil.rmtree(beside_work, ignore_errors=True)
    status |= program_test.run_program_test(client, server, shots, "kob-lost-", killed_kelv_server,
                                            "lost-failure-screen.png", before_start=no_runtime_folder, protocol="kelv")
    stale = left_folder()
    # A folder whose engine runs (this script, standing for it) is kept.
    in_use = tempfile.mkdtemp(prefix=".zyrtp-", dir="/var/tmp")
    held = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    held.bind(os.path.join(in_use, ".zyrtp.%d" % os.getpid()))
    try:
        status |= program_test.run_program_test(client, server, shots, "kob-lost-", stopped_program,
                                                "lost-failure-screen.png", before_start=no_runtime_folder)
    finally:
        held.close()
        for folder in (stale, in_use):
            for name in os.listdir(folder) if os.path.isdir(folder) else []:
                os.unlink(os.path.join(folder, name))
            if os.path.isdir(folder):
                os.rmdir(folder)
    return status


if __name__ == "__main__":
    sys.exit(main())
