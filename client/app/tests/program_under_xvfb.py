#!/usr/bin/env python3
"""The real program in a real X server: the built client starts under Xvfb
with a fresh home and one site that points at the test server, and is driven
from outside as a person would (xdotool): the site is chosen in the login
window, the unknown host key is accepted, the password typed and Enter
pressed; the session window opens, and closing it ends the session (the
engine exits, its socket is gone). Screenshots of the screen and each window
go to <build>/screenshots/program; a window that is blank or larger than a
1366x768 screen fails the test.

Usage: program_under_xvfb.py <client program> <test server> <build folder>"""
import json
import pwd
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport", "xvfb"))
import xdesk  # noqa: E402

USER, PASSWORD = "tester", "milestone-pw-7"
# The connect-progress window is titled by the host, the commander window by
# the session's user and host.
CONNECT_DIALOG = "^127\\.0\\.0\\.1$"
COMMANDER = "^Morvex Selune dialog - tester@127\\.0\\.0\\.1$"
SCREEN = (1366, 768)
# The words that run a program without the power to read or write any file
# whatever its mode (as root, or as root of a user namespace of its own):
# what a file's or a folder's mode refuses, it refuses.
WITHOUT_DAC_OVERRIDE = ["setpriv", "--bounding-set=-dac_override,-dac_read_search",
                        "--inh-caps=-dac_override,-dac_read_search"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def start_server(server, work, wrap=(), protocol="tcp", port=0, sessions=4, options=()):
    """The test server, serving up to sessions at once (with the further
    words of options), and the port of the protocol ("tcp", "ws", "wss" or
    "kelv") it listens on. Started again in the same work folder on the
    TCP port it had, it is the same server to its clients: its host key,
    users and root are kept."""
    # A bare host key (no certificate): the client checks it against the
    # known hosts and asks about an unknown one.
    key = os.path.join(work, "hostkey.pem")
    if not os.path.exists(key):
        subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key],
                       check=True, capture_output=True)
        subprocess.run(["openssl", "pkey", "-in", key, "-pubout", "-out", key + ".pub"], check=True,
                       capture_output=True)
    cert = ""
    if protocol == "wss":
        # A certificate of the host key for the TLS listener, self-signed:
        # the site relaxes its check.
        cert = os.path.join(work, "hostcert.pem")
        if not os.path.exists(cert):
            subprocess.run(["openssl", "req", "-x509", "-new", "-key", key, "-subj", "/CN=127.0.0.1", "-days", "2",
                            "-out", cert], check=True, capture_output=True)
    users = os.path.join(work, "users")
    with open(users, "w") as f:
        f.write(f"{USER}:{PASSWORD}\n")
    root = os.path.join(work, "root")
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    with open(os.path.join(root, "hello.txt"), "w") as f:
        f.write("hello\n")
    extra = [] if protocol == "tcp" else [protocol + "=0"]
    process = subprocess.Popen([*wrap, server, "127.0.0.1", str(port), key, cert, users, "root=" + root, "terminal",
                                f"sessions={sessions}", *extra, *options],
                               stdout=subprocess.PIPE, stderr=open(os.path.join(work, "server.err"), "a"), text=True)
    deadline = time.monotonic() + 30
    process.ports = {}
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        # The other transports' lines come before the TCP one.
        if line.startswith(f"listening-{protocol} "):
            process.ports[protocol] = int(line.split()[1])
        if line.startswith("listening "):
            process.ports["tcp"] = int(line.split()[1])
            return process, process.ports[protocol]
        if not line and process.poll() is not None:
            break
    raise Failure("the test server did not start: " + open(os.path.join(work, "server.err")).read())


def private_account_command(work, program, wrap=()):
    """The program in a mount namespace of its own with a fresh folder
    mounted over the account's home directory, where the engine keeps the
    known hosts: the test's host key is unknown, and the real known hosts are
    never touched. The words of wrap run it, after the mount."""
    account_home = os.path.join(work, "account-home")
    os.makedirs(account_home)
    unshare = ["unshare", "-m", "--propagation", "private"] if os.getuid() == 0 else ["unshare", "-r", "-m"]
    return unshare + ["--", "sh", "-c", 'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh", account_home,
                      pwd.getpwuid(os.getuid()).pw_dir, *wrap, program]


def fresh_home(work, port, protocol="tcp", more_sites=()):
    home = os.path.join(work, "home")
    config = os.path.join(home, ".config", "Morvex Selune dialog")
    os.makedirs(config)
    os.makedirs(os.path.join(home, ".local", "share"))
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    site = {"id": "milestone-site", "name": "Test server", "host": "127.0.0.1", "portNumber": port,
            "username": USER, "authenticationMethod": "pw_auth", "protocol": protocol, "encryptionSpec": "encrypted",
            "wssIgnoreServerCertificate": protocol == "wss"}
    # Further sites of the same server, each over another of its
    # transports (protocol, port).
    sites = [site] + [dict(site, id=f"milestone-site-{other}", name=f"Test server {other}", portNumber=other_port,
                           protocol=other, wssIgnoreServerCertificate=other == "wss")
                      for other, other_port in more_sites]
    with open(os.path.join(config, "server_conf.repo.json"), "w") as f:
        json.dump({"servers": sites}, f)
    # Every debug line goes to the client log, which must not hold the
    # password either.
    with open(os.path.join(config, "preferences.json"), "w") as f:
        json.dump({"logLevel": "debug", "applicationLog": True}, f)
    env = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local", "share"), "XDG_RUNTIME_DIR": runtime,
           "XDG_CACHE_HOME": os.path.join(home, ".cache")}
    return env


def shoot(x, shots, name, window=None):
    path = os.path.join(shots, name + ".png")
    width, height, rows = x.screenshot(path, window)
    if window is not None:
        _, _, w, h = x.geometry(window)
        check(w <= SCREEN[0] and h <= SCREEN[1], f"{name}: {w}x{h} is beyond a {SCREEN[0]}x{SCREEN[1]} screen")
        check(xdesk.distinct_colours(rows) > 3, f"{name}: the window is blank ({path})")
    print(f"screenshot {path} ({width}x{height})")


def close_button_of_first_tab(x, commander, path, tab=None):
    """Where the last session tab's close button is (or that of the tab at
    the index, from 0, each of the tabs before it showing its site's icon),
    in the tab row below the menu and the tool bars. The site's icon at the
    tab's left, the close button and the icon of the "New Session" tab after
    it are drawn in one ink: the last tab's close button is the group of
    ink columns just before the last group, whether the session's tab shows
    its site's icon or not."""
    width, _, rows = x.screenshot(path, commander)
    ink = (0x2E, 0x4A, 0x62)
    groups = []
    for column in range(width // 2):
        for row in range(48, 90):
            pixel = rows[row][3 * column:3 * column + 3]
            if sum(abs(a - b) for a, b in zip(pixel, ink)) < 40:
                if groups and column - groups[-1][1] <= 10:
                    groups[-1][1] = column
                else:
                    groups.append([column, column, row])
                break
    if len(groups) < 2:
        raise Failure("no close button on the session's tab")
    column, _, row = groups[-2] if tab is None else groups[2 * tab + 1]
    return column + 4, row


def end_session(x, commander, shots):
    """Closes the commander window's one session by its tab's close button;
    the login window comes back."""
    cx, cy = close_button_of_first_tab(x, commander, os.path.join(shots, "commander-tabs.png"))
    x.click(commander, cx, cy)
    x.wait_window("Login Panel")


def type_password(x, dialog):
    """Types the password into the connect window's question and sends it:
    as a person would, the input line is clicked first, so that the typing
    does not begin before the line has the keyboard. On a busy machine the
    keys can still come before the line takes them; while the question
    stays shown (the window keeps the height it grew to for it), the line
    is emptied and the password typed again, as a person would; so too
    when the question comes back after a refusal."""
    _, _, width, asking = x.geometry(dialog)
    for attempt in range(3):
        x.click(dialog, width * 2 // 5, asking - 51)
        time.sleep(0.2 + 0.4 * attempt)
        if attempt == 0:
            x.type(dialog, PASSWORD)
            x.key(dialog, "Return")
        else:
            # The keyboard's focus went elsewhere (the field shows the
            # cursor, but no key reached it): the keys are sent to the
            # window itself.
            print("password typed again; the keyboard's focus was on", x.xdotool("getwindowfocus"),
                  "not on", dialog)
            x.xdotool("key", "--window", str(dialog), "ctrl+a", "BackSpace")
            x.xdotool("type", "--window", str(dialog), "--delay", "20", PASSWORD)
            x.xdotool("key", "--window", str(dialog), "Return")
        # The window goes once the session is connected. A password that
        # reached it only in part is refused, and the question shows
        # again: it is typed anew.
        deadline = time.monotonic() + 20
        left_question = False
        while time.monotonic() < deadline:
            try:
                if dialog not in x.shown():
                    return
                height = x.geometry(dialog)[3]
            except KeyError:
                return  # gone between the two looks
            if height != asking:
                left_question = True
            elif left_question or time.monotonic() > deadline - 15:
                break
            time.sleep(0.05)


def engines(program):
    """The engine processes the program started (among its descendants)."""
    parents = {}
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                stat = open(f"/proc/{pid}/stat").read()
                parents[pid] = stat[stat.rindex(")") + 2:].split()[1]
            except (OSError, ValueError, IndexError):
                pass
    found = set()
    for pid in parents:
        ancestor, hops = parents.get(pid), 0
        while ancestor and ancestor != "0" and ancestor != str(program.pid) and hops < 16:
            ancestor, hops = parents.get(ancestor), hops + 1
        if ancestor == str(program.pid):
            try:
                if open(f"/proc/{pid}/comm").read().strip().startswith("zyr-terminal"):
                    found.add(pid)
            except OSError:
                pass
    return found


def client_log(work):
    """The client's own log in the test's home."""
    return os.path.join(work, "home", ".local", "share", "Morvex Selune dialog", "Morvex Selune dialog.log")


def wait_for(condition, message, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise Failure(message)


def log_in(x, unknown_server="unknown server"):
    """Connects to the first site from the login window, trusting the
    unknown host key (its question's title matches unknown_server) and
    typing the password; the session window once it shows."""
    login = x.wait_window("Login Panel")
    time.sleep(0.5)
    x.click(login, 100, 63)
    _, _, width, height = x.geometry(login)
    x.click(login, width * 31 // 100, height - 43)
    question = x.wait_window(unknown_server)
    dialog = x.windows(CONNECT_DIALOG)[-1]
    _, _, _, before = x.geometry(dialog)
    x.key(question, "Return")
    x.wait_gone(unknown_server)
    wait_for(lambda: x.geometry(dialog)[3] > before, "no password question", 20)
    time.sleep(0.3)
    type_password(x, dialog)
    commander = x.wait_window(COMMANDER)
    time.sleep(1.0)
    return commander


def end_all(program, server_process, x, work):
    """Ends the program, the test server and the X server, and removes the
    work folder; whichever of them was started."""
    if program is not None and program.poll() is None:
        program.kill()
        program.wait()
    if server_process is not None:
        server_process.terminate()
        server_process.wait()
    x.stop()
    shutil.rmtree(work, ignore_errors=True)


def run_program_test(client, server, shots, prefix, body, failure_screen="program-failure-screen.png", desktop=None,
                     before_start=None, wrap=(), protocol="tcp", more_sites=(), sessions=4, server_options=()):
    """Runs body(x, work, env, program) with the program started under a
    fresh Xvfb, home and test server, and ends them all afterwards; what
    body returns is printed. The words of wrap run the program and the
    server, which serves up to sessions at once (with the further words of
    server_options), and the site connects over protocol ("tcp", "ws",
    "wss" or "kelv"); more_sites names further transports of the same
    server ("tcp" beside another), a site each after the first. desktop(x),
    when given, runs on the fresh X server before the program starts (a
    tray, say); before_start(env), when given, may change the program's
    environment just before it starts. A failure is told with the screen,
    the program's status, the windows shown, the end of the client's log
    and the program's output. The exit status. The program's start time is
    program.started, of time.monotonic()."""
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix=prefix)
    x = xdesk.Xvfb(*SCREEN)
    server_process = program = None
    try:
        server_process, port = start_server(server, work, wrap, protocol, sessions=sessions, options=server_options)
        if desktop is not None:
            desktop(x)
        env = x.env()
        env.update(fresh_home(work, port, protocol, [(other, server_process.ports[other]) for other in more_sites]))
        if before_start is not None:
            before_start(env)
        started = time.monotonic()
        program = subprocess.Popen(private_account_command(work, client, wrap), env=env,
                                   stdout=open(os.path.join(work, "client.out"), "w"), stderr=subprocess.STDOUT)
        program.started = started
        print(body(x, work, env, program))
        return 0
    except (Failure, AssertionError, IndexError, KeyError, OSError, ValueError, subprocess.SubprocessError) as failure:
        print("FAILED:", repr(failure))
        try:
            x.screenshot(os.path.join(shots, failure_screen))
            print("screen at the failure:", os.path.join(shots, failure_screen))
        except Exception:
            pass
        if program is not None:
            print("program status:", program.poll())
        for window in x.shown():
            print("window shown:", repr(x.name(window)), x.geometry(window))
        log = client_log(work)
        if os.path.exists(log):
            # The window's clock writes its lines every second.
            lines = [l for l in open(log, errors="replace")
                     if "style_found" not in l and "icon_theme" not in l and "cmdr_win::on_timeout" not in l]
            print("client log (end):\n" + "".join(lines[-25:]))
        if os.path.exists(os.path.join(work, "client.out")):
            print("client output:\n" + open(os.path.join(work, "client.out")).read()[-4000:])
        return 1
    finally:
        end_all(program, server_process, x, work)


def main():
    client, server, build = sys.argv[1:4]
    shots = os.path.join(build, "screenshots", "program")
    # Only this test's own screenshots of an earlier run go: the folder is
    # shared with the session rows' tests.
    os.makedirs(shots, exist_ok=True)
    for name in os.listdir(shots):
        if name[:2].isdigit() or name == "failure-screen.png":
            os.unlink(os.path.join(shots, name))

    def body(x, work, env, program):
        login = x.wait_window("Login Panel")
        print(f"figure start_to_login_window_ms {1000 * (time.monotonic() - program.started):.0f}")
        time.sleep(0.5)
        shoot(x, shots, "01-screen-login")
        shoot(x, shots, "02-login-window", login)

        # The first site is chosen with a click, then Connect (below the
        # site information) is pressed.
        x.click(login, 100, 63)
        _, _, width, height = x.geometry(login)
        x.click(login, width * 31 // 100, height - 43)
        # The server's host key is unknown: the question shows the
        # fingerprint, and OK trusts it.
        question = x.wait_window("unknown server")
        time.sleep(0.3)
        shoot(x, shots, "03-screen-host-key-question")
        shoot(x, shots, "04-host-key-question", question)
        progress = x.windows(CONNECT_DIALOG)
        check(progress, "no connect-progress window beside the host-key question")
        dialog = progress[-1]
        _, _, _, before = x.geometry(dialog)
        x.key(question, "Return")
        x.wait_gone("unknown server")
        # The question covered the progress window until now.
        shoot(x, shots, "05-connect-progress", dialog)

        # Then the connect-progress window asks for the password: its input
        # line and OK button appear, and the window grows.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and x.geometry(dialog)[3] <= before:
            time.sleep(0.05)
        check(x.geometry(dialog)[3] > before, "the connect-progress window shows no password question")
        time.sleep(0.3)
        shoot(x, shots, "06-screen-connect-password")
        shoot(x, shots, "07-connect-password", dialog)
        asked = time.monotonic()
        type_password(x, dialog)
        commander = x.wait_window(COMMANDER)
        print(f"figure enter_to_session_window_ms {1000 * (time.monotonic() - asked):.0f}")
        time.sleep(0.5)
        check(not x.windows("Login Panel"), "the login window stays shown beside the session window")

        # Each state is waited for, not slept for: a loaded machine may
        # draw it late.
        def shows(name, condition):
            def drawn():
                _, _, rows = x.screenshot(os.path.join(shots, name), commander)
                return condition(rows)
            return drawn

        # The remote pane lists its folder after the window shows: the
        # clicks below are on its rows, so its file's name (dark text in the
        # row at y 204) is waited for.
        def file_name_drawn(rows):
            row = rows[204][3 * 665:3 * 720]
            return any(sum(row[i:i + 3]) < 300 for i in range(0, len(row), 3))

        wait_for(shows("08-remote-listed.png", file_name_drawn), "the remote pane never listed its folder", 30)
        shoot(x, shots, "08-screen-commander")
        shoot(x, shots, "09-commander", commander)

        # A right click on the remote pane's file opens its menu, where the
        # button goes up; Escape closes it.
        x.focus(commander)
        x.xdotool("mousemove", "--window", str(commander), "700", "204")
        x.xdotool("click", "3")
        time.sleep(0.5)
        _, _, menu = x.screenshot(os.path.join(shots, "09-screen-file-menu.png"))
        x.xdotool("key", "Escape")
        time.sleep(0.3)
        _, _, closed = x.screenshot(os.path.join(shots, "09-screen-menu-closed.png"))
        check(menu != closed, "a right click on a remote file opened no menu")

        # A press on the remote pane's empty area and a move up with the
        # button held selects the rows from the first one reached: here
        # only the file, not the folder above it.
        def selected(rows, y):
            r, g, b = rows[y][3 * 1000:3 * 1000 + 3]
            return b > r + 60

        x.click(commander, 700, 400)
        wait_for(shows("09-drag-none-selected.png", lambda rows: not selected(rows, 204)),
                 "a click on the empty area kept the file selected", 30)
        # Past the double-click interval: a press soon after the click at
        # the same place would be its double click, which starts no drag.
        time.sleep(0.6)
        x.xdotool("mousedown", "1")
        for y in (380, 300, 240, 204):
            x.xdotool("mousemove", "--window", str(commander), "700", str(y))
            time.sleep(0.1)
        x.xdotool("mouseup", "1")
        wait_for(shows("09-drag-selected.png", lambda rows: selected(rows, 204) and not selected(rows, 184)),
                 "a drag from the empty area did not select the file alone", 30)

        # The synchronisation dialog opens from the File menu for the
        # connected session; Escape closes it without running anything, and
        # a run to the server leaves a folder in which rsync finds nothing
        # to change.
        source = os.path.join(work, "syncsrc")
        target = os.path.join(work, "root", "syncdst")
        os.makedirs(os.path.join(source, "sub"))
        os.makedirs(target)
        for name, size in (("a", 10), ("sub/b", 70000), ("sub/c", 0)):
            with open(os.path.join(source, name), "wb") as f:
                f.write(os.urandom(size))

        def open_sync_dialog():
            # File is the menu bar's first menu; its second entry syncs.
            x.click(commander, 20, 9)
            time.sleep(0.3)
            for key in ("Down", "Down", "Return"):
                x.xdotool("key", "--clearmodifiers", key)
                time.sleep(0.1)
            found = x.wait_window("^Synchronization folder on the session of tester@127\\.0\\.0\\.1$")
            time.sleep(0.3)
            return found

        sync = open_sync_dialog()
        shoot(x, shots, "09-sync-dialog", sync)
        x.key(sync, "Escape")
        x.wait_gone("^Synchronization folder on the session of ")
        check(not os.listdir(target), "a cancelled synchronisation dialog ran something")
        sync = open_sync_dialog()
        for row, path in ((85, source), (113, target)):
            x.click(sync, 330, row)
            x.key(sync, "ctrl+a")
            x.type(sync, path)
        _, _, width, height = x.geometry(sync)
        x.click(sync, width - 138, height - 23)
        x.wait_gone("^Synchronization folder on the session of ")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and len(os.listdir(target)) < 2:
            time.sleep(0.1)
        time.sleep(1)
        judged = subprocess.run(["rsync", "-rlptn", "--itemize-changes", source + "/", target + "/"],
                                capture_output=True, text=True)
        check(judged.returncode == 0 and judged.stdout == "",
              f"rsync finds the synchronised folder different: {judged.stdout}{judged.stderr}")
        session_engines = engines(program)
        check(len(session_engines) == 1, f"one engine runs for the session, not {sorted(session_engines)}")
        sockets = [n for n in os.listdir(env["XDG_RUNTIME_DIR"]) if n.startswith(".zyrtp.")]
        check(len(sockets) == 1, f"one engine socket, not {sockets}")

        # The window's close button asks before it ends the application;
        # Escape answers Cancel and keeps the session.
        x.close(commander)
        question = x.wait_window("^Confirmation$")
        time.sleep(0.3)
        shoot(x, shots, "10-exit-question", question)
        x.key(question, "Escape")
        x.wait_gone("^Confirmation$")
        check(x.windows(COMMANDER), "a cancelled exit closed the session window")

        # Closing the session by its tab's close button, the last one, ends
        # it and brings the login back.
        end_session(x, commander, shots)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and (engines(program)):
            time.sleep(0.1)
        check(not (engines(program)), "the engine still runs after the session window closed")
        sockets = [n for n in os.listdir(env["XDG_RUNTIME_DIR"]) if n.startswith(".zyrtp.")]
        check(not sockets, f"the engine's socket is left: {sockets}")
        shoot(x, shots, "11-screen-back-to-login")

        # A second connect: the key is known now, so the password is asked
        # at once; Escape cancels the question and with it the connect.
        login = x.wait_window("Login Panel")
        x.click(login, 100, 63)
        _, _, width, height = x.geometry(login)
        x.click(login, width * 31 // 100, height - 43)
        dialog = x.wait_window(CONNECT_DIALOG)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and x.geometry(dialog)[3] <= before:
            time.sleep(0.05)
        check(not x.windows("unknown server"), "the host key, trusted before, was asked about again")
        x.key(dialog, "Escape")
        told = x.wait_window("Connection canceled")
        shoot(x, shots, "12-connection-canceled", told)
        x.key(told, "Return")
        x.wait_gone(CONNECT_DIALOG)
        time.sleep(0.5)
        check(not x.windows(COMMANDER), "a cancelled connect opened a session window")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and engines(program):
            time.sleep(0.1)
        check(not engines(program), "the engine still runs after the cancelled connect")

        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        output = open(os.path.join(work, "client.out")).read()
        check(PASSWORD not in output, "the password reached the program's output")
        check("tray" not in output.lower(), "the program talks about the missing system tray:\n" + output)
        return "the program ran under Xvfb on " + x.display + "; screenshots in " + shots

    return run_program_test(client, server, shots, "kob-xvfb-", body, "failure-screen.png")


if __name__ == "__main__":
    sys.exit(main())
