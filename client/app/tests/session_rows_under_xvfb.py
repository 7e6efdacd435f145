#!/usr/bin/env python3
"""A session's file work in the real program under Xvfb, driven from outside
(xdotool) against the test server, one group of rows a run:

- transfers: files and folders uploaded and downloaded with the Upload and
  Download buttons and by dragging rows from one pane to the other, each
  destination judged by find and sha256sum against its source;
- remote: make folder, rename, change mode (of a folder and what it holds),
  link and delete on the server, from the pane's toolbar, its context menu
  (the Menu key) and the Delete key;
- local: make folder, rename and delete (to the trash) in the local pane;
- refusals: with the program and the server unable to pass over a file's
  mode, as a user is, an unreadable file and a folder that holds one are
  uploaded, a file uploaded into a remote folder that may not be written
  and one downloaded into such a local folder: each ends in the transfer's
  error box, which names the file with the reason the engine gave for it,
  and what could be sent was; so too a folder whose path is too long to
  send, which is passed over while the folders above it are made.

The commands are judged by stat on the real folders against a twin that
coreutils changed the same way. Rows are chosen as a person does by
keyboard, with the first letters of their name. Screenshots of every
step's window go to <build>/screenshots/program/.

Usage: session_rows_under_xvfb.py transfers|remote|local|refusals <client program> <test server> <build folder>"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
from program_under_xvfb import Failure, check, log_in, shoot, wait_for  # noqa: E402

# The window's lines: the panes' toolbars, location lines and first row (".."),
# and the row height, and a line of the lists below the few rows they show
# and above the transfer queue's strip; the local pane starts at the left
# edge, the remote one in the middle of the window.
TOOLBAR_Y, FIRST_ROW_Y, ROW_HEIGHT, EMPTY_Y = 98, 164, 20, 486
# Toolbar buttons from their pane's left edge; the remote toolbar's first
# button, Download, is wider than Upload, and the buttons after it sit
# further right.
UPLOAD_X, DOWNLOAD_X = 45, 50
GO_TO_X = {"local": 154, "remote": 174}
# The remote toolbar's Refresh.
REFRESH_X = 224
PROPERTIES_X = {"local": 237, "remote": 256}
NEW_FOLDER_X = {"local": 262, "remote": 281}
# The entries of a row's context menu, counted with Down from the top
# (disabled ones are skipped).
MENU = {"local": {"delete": 2, "rename": 3}, "remote": {"delete": 4, "rename": 5, "link": 6}}
TRANSFER_WAIT = 60
# The Source cell of the transfer queue's first row.
QUEUE_FIRST_SOURCE = (600, 610)


def sh(folder, script):
    run = subprocess.run(["sh", "-c", script], cwd=folder, capture_output=True, text=True)
    if run.returncode != 0:
        raise Failure(f"{script}: {run.stderr}")
    return run.stdout


def tree(folder, names=None):
    """The entries below a folder (or below the named ones in it) with type
    and mode, the files' sizes and the links' targets as find tells them,
    and every file's digest as sha256sum tells it."""
    start = " ".join("'" + n.replace("'", "'\\''") + "'" for n in names) if names else ". -mindepth 1"
    return sh(folder, f"find {start} \\( -type d -printf '%p %y %m\\n' \\) -o -printf '%p %y %m %s %l\\n' | "
                      f"LC_ALL=C sort && find {start} -type f -exec sha256sum {{}} + | LC_ALL=C sort -k2")


def stat_listing(folder):
    """ls -l's view of a folder's entries: name, type, mode and link target
    from stat, one line each."""
    return sh(folder, "find . -mindepth 1 -exec stat -c '%n|%F|%a|%N' {} + | LC_ALL=C sort")


class Session:
    """The session window, its panes and the steps a person takes in it."""

    def __init__(self, x, window, shots, group):
        self.x, self.window, self.shots, self.group = x, window, shots, group
        _, _, width, _ = x.geometry(window)
        self.pane = {"local": 0, "remote": width // 2}
        self.step = 0

    def shoot(self, name, window=None):
        self.step += 1
        shoot(self.x, self.shots, f"{self.group}-{self.step:02d}-{name}", window or self.window)

    def settle(self):
        time.sleep(0.6)

    def go_to(self, side, folder):
        """Types the folder into the path editor that the toolbar's "go to
        any folder" button opens over the pane's location line."""
        self.x.click(self.window, self.pane[side] + GO_TO_X[side], TOOLBAR_Y)
        self.settle()
        self.x.key(self.window, "ctrl+a")
        self.x.type(self.window, folder)
        self.x.key(self.window, "Return")
        self.settle()

    def pick(self, side, name, extend=0):
        """Selects the row of the name by typing it into the list (after a
        click on the list's empty area, which gives it the keyboard and
        clears the selection), and the rows below it with shift+Down. Each
        state is waited for, not slept for, since a loaded machine draws it
        late. A listing that a command before asked for may land after the
        typing and replace the rows without their selection: as a person
        would, the name is typed again until the pane shows a selected
        row."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            self.x.click(self.window, self.pane[side] + 60, EMPTY_Y)
            wait_for(lambda: not self.has_selected_row(side),
                     f"a click on the {side} pane's empty area kept a row selected", 30)
            self.x.type(self.window, name)
            for _ in range(extend):
                self.x.key(self.window, "shift+Down")
            try:
                wait_for(lambda: self.has_selected_row(side), "", 10)
            except Failure:
                continue
            # Past the double-click interval: the next press on the row is a
            # press of its own; and the rows below it are selected too.
            self.settle()
            return
        raise Failure(f"typing {name!r} selected no row in the {side} pane")

    def has_selected_row(self, side):
        try:
            self.selected_row(side)
            return True
        except Failure:
            return False

    def rows_shown(self, side):
        """How many rows the pane's list shows (".." among them), read from
        the screen: a row holds an icon at the left of its name, where an
        empty line below the rows is background alone."""
        _, _, rows = self.x.screenshot(os.path.join(self.shots, self.group + "-scan.png"), self.window)
        os.unlink(os.path.join(self.shots, self.group + "-scan.png"))
        left = 3 * (self.pane[side] + 8)
        count = 0
        for y in range(FIRST_ROW_Y, EMPTY_Y, ROW_HEIGHT):
            icon = rows[y][left:left + 3 * 16]
            if not any(sum(icon[i:i + 3]) < 600 for i in range(0, len(icon), 3)):
                break
            count += 1
        return count

    def selected_row(self, side):
        """The y of the middle of the pane's first selected row, read from
        the screen: the rows of the highlight's colour in its name column."""
        _, _, rows = self.x.screenshot(os.path.join(self.shots, self.group + "-scan.png"), self.window)
        column = 3 * (self.pane[side] + 40)
        found = [y for y in range(FIRST_ROW_Y - ROW_HEIGHT // 2, len(rows))
                 if rows[y][column + 2] > 150 and rows[y][column] < 100]
        os.unlink(os.path.join(self.shots, self.group + "-scan.png"))
        if not found:
            raise Failure(f"no selected row in the {side} pane")
        first = [y for y in found if y - found[0] < ROW_HEIGHT]
        return (first[0] + first[-1]) // 2

    def drag(self, side, to_side):
        """Drags the selected rows of one pane onto the other's list, as a
        person does: press, move in steps, release."""
        y = self.selected_row(side)
        xdo, window = self.x.xdotool, str(self.window)
        start_x, end_x, end_y = self.pane[side] + 40, self.pane[to_side] + 300, EMPTY_Y
        xdo("mousemove", "--window", window, str(start_x), str(y))
        xdo("mousedown", "1")
        for step in range(1, 13):
            xdo("mousemove", "--window", window, str(start_x + (end_x - start_x) * step // 12),
                str(y + (end_y - y) * step // 12))
            time.sleep(0.05)
        xdo("mouseup", "1")

    def button(self, side, offset):
        self.x.click(self.window, self.pane[side] + offset, TOOLBAR_Y)

    def press_until_shown(self, title, press, what):
        """Presses (press()) until the window of the title shows: a pane
        still listing leaves its buttons disabled and may lose a selection
        when its listing lands, and a person tries again."""
        for _ in range(4):
            press()
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                if self.x.windows(title):
                    return
                time.sleep(0.05)
        raise Failure(f"{what} opened no window {title!r}")

    def open_by_button(self, side, offset, title):
        """Clicks the toolbar button until the window of the title shows."""
        self.press_until_shown(title, lambda: self.button(side, offset), "the toolbar button")

    def menu(self, entries, entry, shot):
        """Opens the context menu of the selected rows with the Menu key and
        chooses the entry with the keyboard."""
        self.x.key(self.window, "Menu")
        wait_for(lambda: len(self.x.shown()) > 1, "the Menu key opened no menu")
        time.sleep(0.3)
        self.shoot(shot, [w for w in self.x.shown() if w != self.window][-1])
        for _ in range(entries[entry]):
            self.x.xdotool("key", "Down")
        self.x.xdotool("key", "Return")

    def rename_in_place(self, name):
        time.sleep(0.4)
        self.x.xdotool("key", "ctrl+a")
        self.x.xdotool("type", "--delay", "20", name)
        self.shoot("rename-editor")
        self.x.xdotool("key", "Return")

    def dialog(self, title, shot):
        window = self.x.wait_window(title)
        time.sleep(0.4)
        self.shoot(shot, window)
        return window

    def answer(self, title, shot, keys=("Return",), text=None):
        """Answers the dialog of the title: the text typed into its field,
        then the keys; it closes."""
        window = self.dialog(title, shot)
        if text is not None:
            self.x.type(window, text)
        for key in keys:
            self.x.key(window, key)
        self.x.wait_gone(title)


def transfers(session, work, root):
    """Uploads and downloads, by button and by drag, each judged by find and
    sha256sum against its source."""
    local = os.path.join(work, "local")
    os.makedirs(local)
    for folder, prefix in ((local, "up"), (root, "down")):
        sh(folder, f"mkdir -p {prefix}-tree/deep/er && head -c 1500000 /dev/urandom > {prefix}-a.bin && "
                   f": > '{prefix}-b empty' && printf one > {prefix}-tree/one && "
                   f"head -c 700000 /dev/urandom > {prefix}-tree/deep/er/big && chmod 640 {prefix}-tree/one")
    session.go_to("local", local)
    # Sources, the side they are on, how they are given, and what is
    # selected: the first name and the rows below it.
    cases = [
        ("upload button, two files", "local", "button", "up-a.bin", 1, ["up-a.bin", "up-b empty"]),
        ("upload by drag, a folder tree", "local", "drag", "up-tree", 0, ["up-tree"]),
        ("download button, a folder tree", "remote", "button", "down-tree", 0, ["down-tree"]),
        ("download by drag, two files", "remote", "drag", "down-a.bin", 1, ["down-a.bin", "down-b empty"]),
    ]
    for what, side, how, first, extend, names in cases:
        source, target = (local, root) if side == "local" else (root, local)
        other = "remote" if side == "local" else "local"
        session.pick(side, first, extend)
        if how == "button":
            # The button is disabled while a pane still lists: a person
            # clicks again when nothing begins to arrive.
            before = set(os.listdir(target))
            for _ in range(3):
                session.button(side, UPLOAD_X if side == "local" else DOWNLOAD_X)
                deadline = time.monotonic() + 8
                while set(os.listdir(target)) == before and time.monotonic() < deadline:
                    time.sleep(0.05)
                if set(os.listdir(target)) != before:
                    break
        else:
            session.drag(side, other)
        expected = tree(source, names)

        def arrived():
            return all(os.path.exists(os.path.join(target, n)) for n in names) and tree(target, names) == expected
        try:
            wait_for(arrived, what, TRANSFER_WAIT)
        except Failure:
            there = [n for n in names if os.path.exists(os.path.join(target, n))]
            raise Failure(f"{what}: the destination holds\n{tree(target, there) if there else 'nothing'}\n"
                          f"where the source holds\n{expected}")
        session.settle()
        session.shoot(what.split(",")[0].replace(" ", "-"))
        check(tree(source, names) == expected, f"{what}: the source changed")
    return "uploads and downloads by button and drag agree with their sources (find, sha256sum)"


# The steps both panes have: each a description, the act in the program and
# the coreutils command that changes the twin alike.
def make_folder_step(session, side, name):
    def act():
        session.open_by_button(side, NEW_FOLDER_X[side], "^Create Directory$")
        session.answer("^Create Directory$", f"{side}-new-folder-dialog", text=name)
    return ("make folder (toolbar)", act, f"mkdir '{name}'")


def rename_step(session, side, name, new_name):
    def act():
        session.pick(side, name)
        session.menu(MENU[side], "rename", f"{side}-menu")
        session.rename_in_place(new_name)
    return ("rename (menu)", act, f"mv {name} {new_name}")


def delete_step(session, side, what, first, extend, coreutils):
    def press():
        session.pick(side, first, extend)
        session.x.key(session.window, "Delete")

    def act():
        session.press_until_shown("^Confirmation$", press, "the Delete key")
        session.answer("^Confirmation$", f"{side}-delete-question")
    return (f"delete {what} (Delete key)", act, coreutils)


def remote_commands(session, work, root):
    """The remote commands, each judged by stat of the server's folder
    against a twin changed by coreutils."""
    sh(root, "mkdir -p folder/inner && printf a > a.txt && printf b > b.txt && printf c > c.txt && "
             "printf e > e.txt && printf x > folder/inner/x && chmod 755 folder folder/inner")
    twin = os.path.join(work, "twin")
    sh(work, f"cp -a root '{twin}'")
    # Listed again, so that the pane shows what was made.
    session.go_to("remote", root)
    steps = [make_folder_step(session, "remote", "made dir"), rename_step(session, "remote", "a.txt", "renamed.txt")]

    def change_mode():
        session.pick("remote", "folder")
        session.open_by_button("remote", PROPERTIES_X["remote"], "^folder Properties$")
        window = session.dialog("^folder Properties$", "remote-properties-dialog")
        _, _, width, height = session.x.geometry(window)
        # The octal field, then the box that applies it below the folder.
        session.x.click(window, 175, 254)
        session.x.key(window, "ctrl+a")
        session.x.type(window, "0750")
        session.x.key(window, "Tab")
        session.x.key(window, "space")
        time.sleep(0.3)
        session.shoot("remote-properties-changed", window)
        session.x.key(window, "Return")
        session.x.wait_gone("^folder Properties$")
    steps.append(("change mode of a folder and below (toolbar)", change_mode, "chmod -R o-rx folder"))

    def link():
        session.pick("remote", "e.txt")
        session.menu(MENU["remote"], "link", "remote-menu-link")
        session.answer("^Create Link$", "remote-link-dialog", text="e.link")
    steps.append(("link (menu)", link, "ln -s e.txt e.link"))
    steps.append(delete_step(session, "remote", "two files", "b.txt", 1, "rm b.txt c.txt"))

    return run_commands(session, steps, root, twin, "remote")


def local_commands(session, work, root):
    """The local commands, judged by stat against a twin; a deleted entry is
    in the trash whole."""
    local = os.path.join(work, "local")
    os.makedirs(local)
    sh(local, "mkdir -p l-dir/sub && printf a > l-a.txt && printf b > l-b.txt && head -c 100000 /dev/urandom > "
              "l-dir/sub/data")
    twin = os.path.join(work, "twin")
    sh(work, f"cp -a local '{twin}'")
    trashed = tree(local, ["l-dir"])
    session.go_to("local", local)
    steps = [make_folder_step(session, "local", "new local"), rename_step(session, "local", "l-a.txt", "l-renamed.txt"),
             delete_step(session, "local", "a folder to the trash", "l-dir", 0, "rm -r l-dir")]

    return run_commands(session, steps, local, twin, "local"), trashed


def refusals(session, work, root, log):
    """Transfers that the files' modes refuse in part or whole, each judged
    by the reason the client was told for its file (the client's log) and
    by what arrived."""
    local = os.path.join(work, "local")
    os.makedirs(local)
    sh(local, "printf s > secret.bin && mkdir tree && printf o > tree/ok.txt && printf l > tree/locked.txt && "
              "printf u > up.txt && mkdir fixed && chmod 000 secret.bin tree/locked.txt && chmod 555 fixed")
    sh(root, "mkdir fixed && printf d > down.txt && chmod 555 fixed")
    # A chain of 240-byte names whose deepest folder is 2,168 bytes beneath
    # the local folder, past what the engine's walk enters.
    chain = ["deep" + "n" * 236] + [f"d{i}" + "n" * 238 for i in range(1, 9)]
    deepest = os.path.join(local, *chain)
    os.makedirs(deepest)
    for depth in range(1, len(chain) + 1):
        with open(os.path.join(local, *chain[:depth], "f"), "w") as f:
            f.write("x")
    session.go_to("local", local)
    # Listed anew: the pane shows the folder as it was before the files
    # were made.
    session.go_to("remote", os.path.join(root, "fixed"))
    session.go_to("remote", root)
    denied, too_long = "a003", "9006"
    # What is sent from where into which folder, and the file the box names
    # with its reason.
    cases = [
        # First, so that its row is the queue's first.
        ("upload of a folder too deep to send whole", "local", None, chain[0], deepest, too_long),
        ("upload of an unreadable file", "local", None, "secret.bin", os.path.join(local, "secret.bin"), denied),
        ("upload of a folder with an unreadable file", "local", None, "tree", os.path.join(local, "tree/locked.txt"),
         denied),
        ("upload into a folder that may not be written", "local", ("remote", "fixed"), "up.txt",
         os.path.join(local, "up.txt"), denied),
        ("download into a folder that may not be written", "remote", ("local", "fixed"), "down.txt", "down.txt",
         denied),
    ]
    for what, side, into, name, failed, reason in cases:
        if into is not None:
            session.go_to(into[0], os.path.join(root if into[0] == "remote" else local, into[1]))
        session.pick(side, name)
        session.press_until_shown("^Transfer error$",
                                  lambda: session.button(side, UPLOAD_X if side == "local" else DOWNLOAD_X),
                                  f"the {what}")
        session.answer("^Transfer error$", what.replace(" ", "-"))
        told = [line for line in open(log, errors="replace") if "on_file_transfer_failed (reason=" in line]
        # The log cuts a line of a very long path: its start names it.
        named = f'fileName= "{failed}"' if len(failed) < 1000 else f'fileName= "{failed[:1000]}'
        check(any(named in line for line in told), f"{what}: no failure was told for {failed}:\n{''.join(told)}")
        reasons = [line.split("reason=")[1].split()[0] for line in told if named in line]
        check(reasons[-1] == reason, f"{what}: {failed} failed with the reason {reasons[-1]}, not {reason}")
        if into is not None:
            session.go_to(into[0], root if into[0] == "remote" else local)
    # The deep folder's upload is the queue's first row: a click on its
    # Source opens its detail, in which the folder passed over has its row.
    session.press_until_shown("^Detail of transfer to ", lambda: session.x.click(session.window, *QUEUE_FIRST_SOURCE),
                              "a click on the first transfer's Source")
    session.answer("^Detail of transfer to ", "detail-of-the-folder-too-deep")
    check(open(os.path.join(root, "tree", "ok.txt")).read() == "o", "the readable file beside the unreadable one "
          "was not uploaded")
    check(not os.path.exists(os.path.join(root, "tree", "locked.txt")), "the unreadable file was made on the server")
    check(os.listdir(os.path.join(root, "fixed")) == [] and os.listdir(os.path.join(local, "fixed")) == [],
          "a file was made in a folder that may not be written")
    made = os.path.join(root, *chain[:-1])
    check(open(os.path.join(made, "f")).read() == "x" and not os.path.exists(os.path.join(made, chain[-1])),
          "the folders within the length were not made with their files, or the one past it was")
    return ("each refused transfer named its file as denied, the folder too deep as too long, and the rest of the "
            "folder arrived")


def run_commands(session, steps, folder, twin, side):
    for what, act, coreutils in steps:
        act()
        sh(twin, coreutils)
        expected = stat_listing(twin)
        deadline = time.monotonic() + 15
        tries = 1
        while stat_listing(folder) != expected and time.monotonic() < deadline:
            # On a busy machine the command before may still be ending
            # (its listing of the folder): this one is then refused as
            # the one before runs, and is given again, as a person would.
            refused = session.x.windows("^Operation '.*' Canceled$")
            if refused and tries < 3:
                session.shoot(f"{side}-refused-while-another-ran", refused[-1])
                session.x.key(refused[-1], "Return")
                session.x.wait_gone("^Operation '.*' Canceled$")
                session.settle()
                act()
                tries += 1
            time.sleep(0.1)
        check(stat_listing(folder) == expected,
              f"{side} {what}: stat shows\n{stat_listing(folder)}\nwhere coreutils made\n{expected}")
        check(tree(folder) == tree(twin), f"{side} {what}: the files' contents differ from the twin's")
        session.settle()
        session.shoot(f"{side}-" + what.split(" (")[0].replace(" ", "-"))
    return f"the {side} commands changed the folder as coreutils changed its twin (stat)"


def main():
    group, client, server, build = sys.argv[1:5]
    shots = os.path.join(build, "screenshots", "program")

    def body(x, work, env, program):
        session = Session(x, log_in(x), shots, group)
        root = os.path.join(work, "root")
        if group == "transfers":
            told = transfers(session, work, root)
        elif group == "refusals":
            told = refusals(session, work, root, program_test.client_log(work))
        elif group == "remote":
            told = remote_commands(session, work, root)
        else:
            told, trashed = local_commands(session, work, root)
            trash = os.path.join(env["XDG_DATA_HOME"], "Trash", "files")
            check(tree(trash, ["l-dir"]) == trashed, "the deleted folder is not whole in the trash")
        program_test.end_session(x, session.window, shots)
        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        return told + "; screenshots in " + shots

    wrap = program_test.WITHOUT_DAC_OVERRIDE if group == "refusals" else ()
    return program_test.run_program_test(client, server, shots, f"kob-xvfb-{group}-", body, wrap=wrap)


if __name__ == "__main__":
    sys.exit(main())
