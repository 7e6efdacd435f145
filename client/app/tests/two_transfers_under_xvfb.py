#!/usr/bin/env python3
"""Two transfers side by side in the real program under Xvfb, as a person
runs them (xdotool against the test server, two transfers allowed at once
and the session's speed limited), one scene a run:

- cancel: two downloads into one local folder, one cancelled from the
  queue (its row selected, Delete): it keeps its part for a resume, and
  the other goes on to its end;
- suspend: one of two downloads suspended and resumed while the other
  runs: it stands still meanwhile, the other does not;
- drag: a file dragged onto the remote pane while a download runs;
- drag-twice: the same file dragged twice, the second time while its
  first upload runs (nothing to overwrite yet: no question);
- same-file: one file downloaded twice at once into one folder, the
  second download cancelled: the first's file is whole, where it ended
  "Completed" holding the cancelled one's part;
- same-file-suspend: so too with the second suspended and resumed while
  the first runs: it starts its file again and both complete, where it
  continued the first's partial file and failed (0xA005);
- refused: an upload into a remote folder that may not be written beside a
  running download: the error box names the file, the download goes on;
- resize: the window made small and large again with two rows running;
- sort: the queue's header clicked and the local pane sorted by size
  while two rows update;
- quit: the window closed with two transfers running, Cancel at the
  question keeps them, OK ends the program and its engines, and each
  keeps its part;
- tabs: a download in one session's tab and an upload in a second one,
  the second tab closed mid-transfer: the first goes on to its end, the
  upload keeps its part;
- websocket: a download over WebSocket in one tab beside one over TCP in
  a second.

Each transfer that ends completed has its file identical to its source
(sha256); each that stopped leaves the beginning of its source in the
partial folder. Throughout, the program's GUI thread is pinged (xping)
and must answer every ping within 100 ms. Each step's window goes to
<build>/screenshots/program/ ("two-<scene>-")

Usage: two_transfers_under_xvfb.py <scene> <client program> <test server> <build folder>"""
import hashlib
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport", "xvfb"))
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows_test  # noqa: E402
import transfers_at_once_under_xvfb as at_once  # noqa: E402
import xping  # noqa: E402
from program_under_xvfb import Failure, check, wait_for  # noqa: E402

LIMIT = "512K"
SIZE = 12 * 512 * 1024
# The queue's strip: its Suspend, Resume and Delete buttons from the
# window's left edge, at the strip's top; its rows' left part (the
# Operation column, a click there selects the row without opening its
# detail).
QUEUE_BUTTONS = {"suspend": 65, "resume": 155, "delete": 237}
QUEUE_ROW_X = 60
# The first session's tab, in the window's tab bar.
FIRST_TAB = (80, 66)
STALL_BOUND_MS = 100


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Scene:
    def __init__(self, x, work, program, shots, name):
        self.x, self.work, self.program, self.shots, self.name = x, work, program, shots, name
        self.log = program_test.client_log(work)
        self.local, self.root = os.path.join(work, "local"), os.path.join(work, "root")
        os.makedirs(self.local)
        self.ping = None

    def files(self, *specs):
        for folder, name, size in specs:
            rows_test.sh(folder, f"head -c {size} /dev/urandom > '{name}'")

    def open(self):
        self.session = rows_test.Session(self.x, program_test.log_in(self.x), self.shots, "two-" + self.name)
        self.ping = xping.GuiLateness(self.x.display, self.session.window, bound_ms=STALL_BOUND_MS)
        self.session.go_to("local", self.local)
        self.session.go_to("remote", self.root)

    def shoot(self, what, window=None):
        self.session.shoot(what, window)

    def start(self, side, name):
        return at_once.start(self.session, self.log, side, name)

    def bars(self):
        return at_once.bars(self.x, self.session.window, self.shots, "two-" + self.name)

    def rows(self):
        """The queue's rows with a bar from the top down: (ink, filled
        width, y of the bar's middle)."""
        return at_once.bars_at(self.x, self.session.window, self.shots, "two-" + self.name)

    def queue_button(self, which):
        """Clicks one of the queue's buttons, on the line of its strip just
        above the rows' header."""
        header = min(y for _, _, y in self.rows()) - 43
        self.x.click(self.session.window, QUEUE_BUTTONS[which], header)

    def select_row(self, index):
        """Selects the queue's row of index (from the top, of those with a
        bar); its y."""
        y = self.rows()[index][2]
        self.x.click(self.session.window, QUEUE_ROW_X, y)
        time.sleep(0.4)
        return y

    def box_of(self, side, name, title, what):
        """Picks the name in the pane and presses its transfer button until
        a box of the title shows; the box, once drawn."""
        self.session.pick(side, name)
        button = rows_test.DOWNLOAD_X if side == "remote" else rows_test.UPLOAD_X
        self.session.press_until_shown(title, lambda: self.session.button(side, button), what)
        box = self.x.wait_window(title)
        time.sleep(0.5)
        return box

    def ends(self):
        """The results of the transfers that ended, in the order they
        ended (1 canceled, 2 failed, 3 done, 4 completed)."""
        return [line.split("result=")[1].split(")")[0] for line in open(self.log, errors="replace")
                if "sess_op_q_wdgt::op_on_finished (op=" in line]

    def wait_ends(self, count, timeout=120):
        try:
            wait_for(lambda: len(self.ends()) >= count, "", timeout)
        except Failure:
            raise Failure(f"{count} transfers did not end in {timeout} s (ended: {self.ends()})")
        return self.ends()

    def same(self, source, target):
        check(os.path.exists(target), f"{target} is missing")
        check(digest(source) == digest(target), f"{target} differs from {source} (sha256)")

    def kept_parts(self, folder, whole, sources):
        """The folder holds the entries of whole and a partial folder with
        the part of each source that arrived before its transfer stopped:
        the beginning of the source, shorter than it (what a resume goes on
        from)."""
        left = sorted(os.listdir(folder))
        check(left == sorted([".partial"] + whole), f"{folder} holds {left}")
        parts = sorted(os.listdir(os.path.join(folder, ".partial")))
        names = sorted(os.path.basename(source) for source in sources)
        check(parts == names, f"the partial folder holds {parts}, not the parts of {names}")
        for source in sources:
            name = os.path.basename(source)
            with open(os.path.join(folder, ".partial", name), "rb") as f:
                part = f.read()
            with open(source, "rb") as f:
                check(0 < len(part) < os.path.getsize(source) and f.read(len(part)) == part,
                      f"the part kept of {name} ({len(part)} bytes) is not the beginning of its source")
            print(f"figure kept_part_bytes {self.name} {name} {len(part)}")

    def stalls(self):
        check(self.ping.answered > 0, "the program answered no ping")
        print(f"figure gui_worst_wait_ms {self.name} {self.ping.worst_ms:.0f} ({self.ping.answered} pings)")
        check(not self.ping.stalls, f"the GUI thread left its events waiting over {STALL_BOUND_MS} ms: "
              f"{[ms for _, ms in self.ping.stalls]}")

    def close(self):
        self.ping.stop()
        self.stalls()
        # The last session tab's close button, until none is left.
        for _ in range(3):
            cx, cy = program_test.close_button_of_first_tab(self.x, self.session.window,
                                                            os.path.join(self.shots, f"two-{self.name}-scan.png"))
            os.unlink(os.path.join(self.shots, f"two-{self.name}-scan.png"))
            self.x.click(self.session.window, cx, cy)
            try:
                self.x.wait_window("Login Panel", 5)
                break
            except AssertionError:
                pass
        self.x.close(self.x.wait_window("Login Panel"))
        check(self.program.wait(15) == 0, "the program did not end with status 0")


def many_files(folder, count, size):
    """count random files of size bytes in the folder, f1 to f<count>, the
    numbers padded to one width as seq -w pads them. Written from here: a
    process a file took tens of seconds for thousands of them on a loaded
    machine, a good part of the scene's time-out."""
    width = len(str(count))
    for number in range(1, count + 1):
        with open(os.path.join(folder, f"f{number:0{width}d}"), "wb") as f:
            f.write(os.urandom(size))


def two_downloads(scene, names=("big-one.bin", "big-two.bin"), size=SIZE):
    """Starts the downloads of the names, one after the other, until the
    queue shows a bar for each."""
    scene.files(*[(scene.root, name, size) for name in names])
    scene.open()
    for name in names:
        scene.start("remote", name)
    wait_for(lambda: len(scene.rows()) == len(names), f"the queue shows no {len(names)} rows", 20)
    time.sleep(2)


def grows(scene, what, which, seconds=3):
    """The bars of the rows of which (indexes) grow over the seconds, the
    others stand still; the bars before and after."""
    before = scene.bars()
    time.sleep(seconds)
    after = scene.bars()
    check(len(before) == len(after), f"{what}: the rows changed from {before} to {after}")
    for index, ((_, was), (_, now)) in enumerate(zip(before, after)):
        if index in which:
            check(now > was, f"{what}: row {index} stood still over {seconds} s ({before} -> {after})")
        else:
            check(now == was, f"{what}: row {index} moved over {seconds} s ({before} -> {after})")
    return before, after


def both_complete(scene, names, count=2):
    ends = scene.wait_ends(count)
    time.sleep(0.5)
    scene.shoot("completed")
    check(ends[-len(names):] == ["4"] * len(names), f"the transfers ended with {ends}, not completed")
    for name in names:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))


def cancel(scene):
    two_downloads(scene)
    scene.shoot("both-running")
    scene.select_row(1)
    scene.shoot("second-selected")
    scene.queue_button("delete")
    ends = scene.wait_ends(1, 20)
    time.sleep(1)
    scene.shoot("second-cancelled")
    check(ends == ["1"], f"the cancelled download ended with {ends}, not canceled")
    grows(scene, "after the second's cancel", [0])
    scene.shoot("first-alone")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("first-completed")
    check(ends[1] == "4", f"the first download ended with {ends[1]}, not completed")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.kept_parts(scene.local, ["big-one.bin"], [os.path.join(scene.root, "big-two.bin")])
    scene.close()
    return "the cancelled download kept its part for a resume, the other completed whole"


def suspend(scene):
    two_downloads(scene)
    scene.select_row(0)
    scene.queue_button("suspend")
    time.sleep(1.5)
    scene.shoot("first-suspended")
    grows(scene, "with the first suspended", [1])
    scene.queue_button("resume")
    time.sleep(1.5)
    scene.shoot("first-resumed")
    grows(scene, "after the first's resume", [0, 1])
    both_complete(scene, ["big-one.bin", "big-two.bin"])
    scene.close()
    return "the suspended download stood still while the other ran, and both completed whole after its resume"


def drag(scene):
    scene.files((scene.local, "up.bin", SIZE))
    two_downloads(scene, ["big-one.bin"])
    scene.session.pick("local", "up.bin")
    scene.session.drag("local", "remote")
    wait_for(lambda: len(scene.rows()) == 2, "the drag started no upload beside the download", 20)
    time.sleep(1)
    scene.shoot("upload-dragged-beside-download")
    grows(scene, "an upload dragged beside a download", [0, 1])
    ends = scene.wait_ends(2)
    check(ends == ["4", "4"], f"the transfers ended with {ends}, not completed")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.same(os.path.join(scene.local, "up.bin"), os.path.join(scene.root, "up.bin"))
    scene.close()
    return "the dragged upload and the download ran side by side and completed whole"


def drag_each(scene, firsts, extend=0):
    """Drags the local pane's row of each name (with the extend rows below
    it) onto the remote pane, one after the other, each drop waited for
    until its upload has a row."""
    for count, first in enumerate(firsts, 1):
        scene.session.pick("local", first, extend)
        scene.session.drag("local", "remote")
        wait_for(lambda: len(scene.rows()) == count, f"drag {count} started no upload", 20)


def asked_nothing(scene, what):
    """No window but the session's is open."""
    others = [scene.x.name(w) for w in scene.x.shown() if w != scene.session.window]
    check(not others, f"{what} asked {others}")


def drag_twice(scene):
    scene.files((scene.local, "twice.bin", SIZE))
    scene.open()
    drag_each(scene, ["twice.bin", "twice.bin"])
    time.sleep(1)
    scene.shoot("dragged-twice")
    asked_nothing(scene, "the second drag of a file not yet on the server")
    grows(scene, "two uploads of one file", [0, 1], 2)
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("ended")
    check(ends == ["4", "4"], f"the two uploads of one file ended with {ends}")
    scene.same(os.path.join(scene.local, "twice.bin"), os.path.join(scene.root, "twice.bin"))
    check(not os.path.exists(os.path.join(scene.root, ".partial")), "the uploads left their partial folder")
    scene.close()
    return "the same file dragged twice uploaded twice side by side, and the server's copy is whole"


def one_file_twice(scene):
    """Downloads one file twice at once into the local folder."""
    scene.files((scene.root, "twice.bin", SIZE))
    scene.open()
    for count in (1, 2):
        scene.start("remote", "twice.bin")
        wait_for(lambda: len(scene.rows()) == count, f"download {count} of one file did not start", 20)
    time.sleep(2)


def one_file_whole(scene, ended):
    """The downloads of one file ended as told, and the local folder holds
    the file whole and nothing else."""
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ended, f"the downloads ended with {ends}, not {ended}")
    scene.same(os.path.join(scene.root, "twice.bin"), os.path.join(scene.local, "twice.bin"))
    left = sorted(os.listdir(scene.local))
    check(left == ["twice.bin"], f"the local folder holds {left}")
    scene.close()


def same_file(scene):
    one_file_twice(scene)
    scene.shoot("downloaded-twice")
    scene.select_row(1)
    scene.queue_button("delete")
    check(scene.wait_ends(1, 20) == ["1"], f"the second download ended with {scene.ends()}, not canceled")
    time.sleep(1)
    scene.shoot("second-cancelled")
    one_file_whole(scene, ["1", "4"])
    return "of one file downloaded twice with the second cancelled, the first's file is whole"


def same_file_suspend(scene):
    one_file_twice(scene)
    scene.select_row(1)
    scene.queue_button("suspend")
    time.sleep(2)
    scene.shoot("second-suspended")
    scene.queue_button("resume")
    time.sleep(2)
    scene.shoot("second-resumed")
    one_file_whole(scene, ["4", "4"])
    return "of one file downloaded twice with the second suspended and resumed, both completed whole"


def refused(scene):
    scene.files((scene.local, "up.txt", 1000))
    rows_test.sh(scene.root, "mkdir fixed && chmod 555 fixed")
    two_downloads(scene, ["big-one.bin"])
    scene.session.go_to("remote", os.path.join(scene.root, "fixed"))
    box = scene.box_of("local", "up.txt", "^Transfer error$", "the upload into a folder that may not be written")
    scene.shoot("refused-box", box)
    program_test.shoot(scene.x, scene.shots, "two-refused-screen-box-beside-download")
    # The failed row has no bar: the download's is the one.
    grows(scene, "a download beside a refused upload's box", [0])
    scene.x.key(box, "Return")
    scene.x.wait_gone("^Transfer error$")
    scene.shoot("after-the-box")
    ends = scene.wait_ends(2)
    check(sorted(ends) == ["2", "4"], f"the transfers ended with {ends}, not one failed and one completed")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    check(os.listdir(os.path.join(scene.root, "fixed")) == [], "the refused upload made a file")
    scene.close()
    return "the refused upload's box named its file while the download beside it went on and completed"


def resize(scene):
    two_downloads(scene)
    window = scene.session.window
    for width, height, what in ((840, 600, "small"), (1366, 768, "large"), (1280, 720, "back")):
        scene.x.xdotool("windowsize", str(window), str(width), str(height))
        time.sleep(1.5)
        scene.shoot(f"window-{what}")
        check(scene.x.geometry(window)[2:] == (width, height),
              f"the window is {scene.x.geometry(window)[2:]}, not {width}x{height}")
        check(len(scene.bars()) == 2, f"the {what} window shows the bars {scene.bars()}, not two")
        grows(scene, f"in the {what} window", [0, 1], 2)
    both_complete(scene, ["big-one.bin", "big-two.bin"])
    scene.close()
    return "both rows kept moving in the small and the large window and completed"


def sort(scene):
    two_downloads(scene)
    first = scene.rows()
    # The queue's header: Operation, then Speed.
    header = first[0][2] - 18
    for column_x in (40, 260):
        scene.x.click(scene.session.window, column_x, header)
        time.sleep(1)
        scene.shoot(f"queue-header-{column_x}")
        grows(scene, "after a click on the queue's header", [0, 1], 2)
    # The local pane sorted by its Size column while the files arrive.
    scene.x.click(scene.session.window, 240, rows_test.FIRST_ROW_Y - 20)
    time.sleep(1)
    scene.shoot("local-by-size")
    both_complete(scene, ["big-one.bin", "big-two.bin"])
    scene.close()
    return "the queue's header clicked and the local pane sorted while both rows moved; both completed"


def quit(scene):
    two_downloads(scene)
    window = scene.session.window
    scene.x.close(window)
    question = scene.x.wait_window("^Confirmation$")
    time.sleep(0.5)
    scene.shoot("exit-question", question)
    program_test.shoot(scene.x, scene.shots, "two-quit-screen-question")
    grows(scene, "while the exit question waits", [0, 1], 2)
    scene.x.key(question, "Escape")
    scene.x.wait_gone("^Confirmation$")
    grows(scene, "after Cancel at the exit question", [0, 1], 2)
    scene.shoot("exit-cancelled")
    scene.x.close(window)
    question = scene.x.wait_window("^Confirmation$")
    time.sleep(0.3)
    scene.ping.stop()
    scene.stalls()
    scene.x.key(question, "Return")
    check(scene.program.wait(20) == 0, "the program did not end with status 0 after OK at the exit question")
    check(not program_test.engines(scene.program), "an engine outlived the program")
    scene.kept_parts(scene.local, [], [os.path.join(scene.root, name) for name in ("big-one.bin", "big-two.bin")])
    return "the exit question held both transfers; after OK the program ended and each kept its part"


def reconnects(scene):
    """How often the client has told a session connected again."""
    with open(scene.log, errors="replace") as log:
        return sum("cmdr_win::sess_on_reconnected done." in line for line in log)


def wait_reconnected(scene, before):
    """Waits, after a Resume, until the session has connected again (more
    reconnects told than before) and its connect window is gone. With the
    password it was opened with the window asks nothing and may come and go
    between two looks for it, so the client's own word is what is waited
    for."""
    wait_for(lambda: reconnects(scene) > before and not scene.x.windows(program_test.CONNECT_DIALOG),
             "the session did not connect again", 50)


def passwords_asked(scene):
    """How often the client's connect windows have asked for a password."""
    with open(scene.log, errors="replace") as log:
        return sum("conn_dlg::on_passphrase_requested_to_emit ..." in line for line in log)


def second_tab(scene, site, opener=(230, 66)):
    """Opens a second session from the "New Session" tab (or what is at
    opener, the point of another way to the Site Manager): in the Site
    Manager the site of the row (from 0) is chosen and connected, its host
    key known already, and the password typed."""
    scene.x.click(scene.session.window, *opener)
    manager = scene.x.wait_window("^Site Manager$")
    time.sleep(0.5)
    scene.x.click(manager, 100, 47 + 18 * site)
    time.sleep(0.3)
    scene.shoot("site-manager", manager)
    _, _, width, height = scene.x.geometry(manager)
    asked = passwords_asked(scene)
    scene.x.click(manager, width * 31 // 100, height - 43)
    dialog = scene.x.wait_window(program_test.CONNECT_DIALOG)
    first = scene.x.geometry(dialog)[3]
    # Another transport's site has a host key of its own to trust; a site
    # trusted already is asked for its password at once. Either comes as
    # late as the engine's connect does on a busy machine.
    wait_for(lambda: scene.x.windows("unknown server") or passwords_asked(scene) > asked,
             "the second session asked neither about its host key nor for its password", 40)
    if scene.x.windows("unknown server"):
        question = scene.x.wait_window("unknown server")
        scene.x.key(question, "Return")
        scene.x.wait_gone("unknown server")
        wait_for(lambda: scene.x.geometry(dialog)[3] > first, "no password question", 20)
    else:
        # The question may have grown the window before its first look or
        # grow it still: the window is taken as asking once it holds its
        # height.
        held, since = scene.x.geometry(dialog)[3], time.monotonic()
        deadline = since + 20
        while time.monotonic() - since < 1.5 and time.monotonic() < deadline:
            time.sleep(0.1)
            now = scene.x.geometry(dialog)[3]
            if now != held:
                held, since = now, time.monotonic()
    time.sleep(0.3)
    program_test.type_password(scene.x, dialog)
    wait_for(lambda: not scene.x.windows(program_test.CONNECT_DIALOG), "the second session did not connect", 30)
    time.sleep(1.5)
    scene.shoot("second-tab")


def close_second_tab(scene):
    """Closes the second of two tabs by its close button: its engine ends,
    and the first tab's one transfer goes on."""
    scan = os.path.join(scene.shots, f"two-{scene.name}-scan.png")
    cx, cy = program_test.close_button_of_first_tab(scene.x, scene.session.window, scan)
    os.unlink(scan)
    scene.x.click(scene.session.window, cx, cy)
    # The engine ends once its transfer has stopped and its session closed,
    # which takes longer on a busy machine; the program still runs, so an
    # engine gone is the tab's close at work, not the program's exit.
    wait_for(lambda: len(program_test.engines(scene.program)) == 1, "the closed tab's engine still runs", 20)
    scene.shoot("second-tab-closed")
    grows(scene, "the first tab's download after the second tab closed", [0])


def tabs(scene):
    """A download in the first tab, an upload in a second tab of the same
    site; the second tab closed mid-transfer: the download goes on to its
    end, the upload's part stays on the server."""
    scene.files((scene.local, "up.bin", SIZE))
    # Long enough to outlast the second tab's connect and upload.
    two_downloads(scene, ["big-one.bin"], 3 * SIZE)
    second_tab(scene, 0)
    scene.session.go_to("local", scene.local)
    scene.start("local", "up.bin")
    wait_for(lambda: scene.bars(), "the second tab's queue shows no upload", 20)
    time.sleep(3)
    scene.shoot("upload-in-the-second-tab")
    close_second_tab(scene)
    # The closed tab's upload ended with its tab, unreported.
    ends = scene.wait_ends(1)
    time.sleep(0.5)
    scene.shoot("download-completed")
    check(ends == ["4"], f"the first tab's download ended with {ends}")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.kept_parts(scene.root, ["big-one.bin", "docs", "hello.txt"], [os.path.join(scene.local, "up.bin")])
    scene.close()
    return f"the second tab closed mid-upload ({ends}); the first tab's download completed whole"


def download_in_a_tcp_tab(scene, first, size, tcp_size):
    """A download of first (size bytes) in the first tab, then one of
    over-tcp.bin (tcp_size bytes) over TCP in a second tab (the second
    site), until the second tab's queue shows its bar."""
    scene.files((scene.root, "over-tcp.bin", tcp_size))
    two_downloads(scene, [first], size)
    second_tab(scene, 1)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", scene.root)
    scene.start("remote", "over-tcp.bin")
    wait_for(lambda: scene.bars(), "the TCP tab's queue shows no download", 20)
    time.sleep(2)
    scene.shoot("tcp-tab")


def both_tabs_complete(scene, first, tab_shot):
    """The TCP tab's download and then, its tab clicked, the first tab's
    (over another transport) each go on beside the other; both end
    complete and whole. tab_shot names the first tab's screenshots."""
    grows(scene, "the TCP tab's download beside the WebSocket one", [0])
    scene.x.click(scene.session.window, *FIRST_TAB)
    time.sleep(1)
    scene.shoot(tab_shot)
    grows(scene, "the WebSocket tab's download beside the TCP one", [0])
    ends = scene.wait_ends(2)
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    for name in (first, "over-tcp.bin"):
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    scene.shoot(f"{tab_shot}-completed")
    scene.close()


def websocket(scene):
    """A download over WebSocket in the first tab, one over TCP in a
    second tab: both run, both end complete."""
    download_in_a_tcp_tab(scene, "big-one.bin", 2 * SIZE, SIZE)
    both_tabs_complete(scene, "big-one.bin", "websocket-tab")
    return "a download over WebSocket and one over TCP in two tabs both completed whole"


SCENES = {"cancel": cancel, "suspend": suspend, "drag": drag, "drag-twice": drag_twice, "same-file": same_file,
          "same-file-suspend": same_file_suspend, "refused": refused,
          "resize": resize, "sort": sort, "quit": quit, "tabs": tabs, "websocket": websocket}


def run(scenes, refusing=(), protocols=None, sessions=4, prepare=None, server_options=None, before_start=None):
    """Runs the scene the command line names (scenes: name -> a function of
    a Scene that returns what it saw), with the program and a server that
    serves up to sessions at once; the scenes of refusing run without the
    power to pass over a file's mode, each over its transport of protocols
    (TCP unless named there) with a site over TCP beside another one.
    prepare(scene, env), when given, readies a scene before it runs and
    returns what ends what it started; server_options[name] are further
    words of the scene's server; before_start(env), when given, readies the
    program's environment after the preferences are set."""
    name, client, server, build = sys.argv[1:5]
    shots = os.path.join(build, "screenshots", "program")

    def body(x, work, env, program):
        scene = Scene(x, work, program, shots, name)
        scene.server, scene.env = server, env
        end = prepare(scene, env) if prepare is not None else None
        try:
            told = scenes[name](scene)
        finally:
            if scene.ping is not None:
                scene.ping.stop()
            # Kept beside the screenshots, to read what the rows said.
            if os.path.exists(scene.log):
                shutil.copy(scene.log, os.path.join(shots, f"two-{name}-client.log"))
            if end is not None:
                end()
        return f"{name}: {told}; screenshots in {shots}"

    # The refusal is the folder's mode, which the program and the server
    # obey only without the power to pass over it.
    wrap = program_test.WITHOUT_DAC_OVERRIDE if name in refusing else ()
    protocol = (protocols or {}).get(name, "tcp")
    allow = at_once.allow_two_at_a_limit(LIMIT)

    def ready(env):
        allow(env)
        if before_start is not None:
            before_start(env)
    return program_test.run_program_test(client, server, shots, f"kob-xvfb-two-{name}-", body,
                                         failure_screen=f"two-{name}-failure-screen.png",
                                         before_start=ready, wrap=wrap,
                                         protocol=protocol, more_sites=["tcp"] if protocol != "tcp" else [],
                                         sessions=sessions, server_options=(server_options or {}).get(name, ()))


if __name__ == "__main__":
    sys.exit(run(SCENES, refusing=["refused"], protocols={"websocket": "ws"}))
