#!/usr/bin/env python3
"""Two transfers at once in the real program under Xvfb, driven from outside
(xdotool) against the test server, with two transfers allowed at the same
time and the session's speed limited:

- two downloads, the second started a few seconds after the first: the
  second's row shows bytes moving soon after its click, while the first
  still runs (it does not wait for the first's end), and while both run
  each row's progress bar grows between every two looks a few seconds
  apart;
- an upload beside a download: so too, while the remote pane lists the
  upload's folder again and then another; back in the upload's folder after
  the end, the pane shows what the server's folder holds (hidden entries
  shown: the file uploaded, no partial folder);
- an upload that asks whether to overwrite the server's copy beside a
  download: while the question waits, the download goes on.

Every transfer ends completed (the client's log) with its file identical to
its source. The rows are read from the screen: a row's bar is the run of
its direction's colour (green down, blue up) in the queue's progress
column. Over TCP both pairs run at 512K; over WebSocket and Kelv the two
downloads run at 100K. Screenshots go to <build>/screenshots/program/
("at-once-", "at-once-ws-", "at-once-kelv-").

Usage: transfers_at_once_under_xvfb.py tcp|ws|kelv <client program> <test server> <build folder>"""
import filecmp
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows_test  # noqa: E402
from program_under_xvfb import Failure, check, log_in, wait_for  # noqa: E402


class Run:
    """A run over one transport: the transport of its session, the
    session's limit (the queue's speed box starts at it) and the sizes.
    Alone, a download of size takes size / the limit seconds; side by side,
    two share the limit. The second download starts SECOND_AFTER seconds after
    the first and must move bytes within moves_within seconds of its click,
    while the first still runs; had it to wait for the first's end, that
    wait would be size / the limit - SECOND_AFTER. An upload and a download go
    different ways, each at the limit (beside: the size of each, or None to
    leave the pair out)."""

    def __init__(self, transport, limit_text, size, moves_within, beside):
        self.transport, self.limit_text = transport, limit_text
        self.size, self.moves_within, self.beside = size, moves_within, beside
        self.prefix = "at-once" if transport == "tcp" else "at-once-" + transport


SECOND_AFTER = 4
# Over WebSocket and Kelv the second download's start and its first chunks
# come behind what the server holds ahead of the first, the longest at the
# slower limit: on two busy cores its bar showed 3.2-10.2 s after its click,
# where waiting for the first's end would take 20 s.
RUNS = {"tcp": Run("tcp", "512K", 16 * 512 * 1024, 10, 8 * 512 * 1024),
        "ws": Run("ws", "100K", 24 * 100 * 1024, 14, None),
        "kelv": Run("kelv", "100K", 24 * 100 * 1024, 14, None)}
# The time between two looks at the rows while both run.
LOOK_APART = 3
# The bars' colours (the progress painter's): green for a download, blue
# for an upload.
DOWN_INK, UP_INK = (0x06, 0xB0, 0x25), (0x26, 0x45, 0xB0)


def allow_two_at_a_limit(limit_text):
    """What sets the preferences to two transfers at once and the initial
    limit, with hidden entries shown (the partial folder among them)."""
    def allow(env):
        path = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "preferences.json")
        prefs = json.load(open(path))
        prefs.update({"transferControlConcurrentLimit": 2, "transferControlSpeedLimit": limit_text,
                      "fileViewerShowHiddenFiles": True})
        json.dump(prefs, open(path, "w"))
    return allow


def bars(x, window, shots, prefix):
    """The queue's progress bars from the top row down, each (ink, filled
    width in pixels)."""
    return [(ink, filled) for ink, filled, _ in bars_at(x, window, shots, prefix)]


def bars_at(x, window, shots, prefix):
    """The queue's progress bars from the top row down, each (ink, filled
    width in pixels, the y of its middle): a bar is a band of lines that
    hold pixels of a direction's colour, which the bar's chunk is filled
    with. The window's own pixels: a detail dialog over it has bars of
    its own."""
    path = os.path.join(shots, prefix + "-scan.png")
    _, _, rows = x.screenshot(path, window, own=True)
    os.unlink(path)
    found = []
    for y, row in enumerate(rows):
        row = bytes(row)
        for ink in (DOWN_INK, UP_INK):
            left = pixel_of(row, bytes(ink), last=False)
            if left is None:
                continue
            filled = pixel_of(row, bytes(ink), last=True) - left + 1
            if found and found[-1][0] == ink and y - found[-1][3] <= 2:
                found[-1][1] = max(found[-1][1], filled)
                found[-1][3] = y
            else:
                found.append([ink, filled, y, y])
    return [(ink, filled, (top + bottom) // 2) for ink, filled, top, bottom in found]


def pixel_of(row, colour, last):
    """The first (or last) pixel of the colour in a row of RGB bytes."""
    start, end = 0, len(row)
    while True:
        at = row.rfind(colour, start, end) if last else row.find(colour, start, end)
        if at < 0:
            return None
        if at % 3 == 0:
            return at // 3
        if last:
            end = at + len(colour) - 1
        else:
            start = at + 1


def started(log):
    """How many transfers the client has started."""
    return sum(1 for line in open(log, errors="replace") if "ld_op::start done." in line)


def start(session, log, side, name):
    """Selects the name and presses its pane's transfer button until a
    transfer starts (a pane still listing leaves the button disabled); the
    time of the press that began it."""
    session.pick(side, name)
    before = started(log)
    for _ in range(3):
        pressed = time.monotonic()
        session.button(side, rows_test.DOWNLOAD_X if side == "remote" else rows_test.UPLOAD_X)
        try:
            wait_for(lambda: started(log) > before, "", 8)
            return pressed
        except Failure:
            pass
    raise Failure(f"the {side} pane's button started no transfer of {name}")


def completed(log, count):
    """Whether count transfers have ended, and the results they ended with
    (the line after the end of each names the finished state, 4, and the
    result)."""
    ends = [line.split("result=")[1].split(")")[0] for line in open(log, errors="replace")
            if ("sess_op::on_completed (state=4," in line or "sess_op::on_failed (state=4," in line)]
    return len(ends) >= count, ends


class AtOnce:
    def __init__(self, run, work, log):
        self.run, self.log = run, log
        self.local, self.root = os.path.join(work, "local"), os.path.join(work, "root")
        self.ended = 0
        # Made before the session lists its folders.
        os.makedirs(self.local)
        files = [(self.root, "one.bin", run.size), (self.root, "two.bin", run.size)]
        if run.beside:
            files += [(self.root, "three.bin", run.beside), (self.local, "up.bin", run.beside),
                      (self.root, "four.bin", run.size)]
        for folder, name, size in files:
            rows_test.sh(folder, f"head -c {size} /dev/urandom > {name}")

    def begin(self, session):
        self.session, self.x = session, session.x
        session.go_to("local", self.local)

    def start(self, side, name):
        return start(self.session, self.log, side, name)

    def moving(self, what, inks, since):
        """Waits until the queue shows a bar for each transfer, each having
        moved bytes, within the run's moves_within seconds of since and
        before any of them has ended; how long it took."""
        def all_moving():
            check(not completed(self.log, self.ended + 1)[0],
                  f"{what}: a transfer ended before the last one moved a byte (bars {self.bars()})")
            return [ink for ink, _ in self.bars()] == inks
        try:
            wait_for(all_moving, "", since + self.run.moves_within - time.monotonic())
        except Failure as failure:
            self.session.shoot("not-moving")
            raise Failure(str(failure) or f"{what}: {self.run.moves_within} s after the last click the queue shows "
                          f"the bars {self.bars()}, not one moving a transfer")
        return time.monotonic() - since

    def both_advance(self, what, inks):
        """Looks at the queue every LOOK_APART seconds while both
        transfers run (until one has ended): it shows one bar a transfer,
        of its direction's colour, and between two looks each has grown
        (one that ended in between fills its bar). A bar that is already
        full, its last bytes still on the way, cannot grow: it is judged
        against the full width the ended row shows. The widths seen."""
        shown = [self.bars()]
        standing = []
        while not completed(self.log, self.ended + 1)[0]:
            time.sleep(LOOK_APART)
            shown.append(self.bars())
            before, now = shown[-2:]
            check([ink for ink, _ in now] == inks,
                  f"{what}: the queue shows the bars {now}, not one a transfer (seen before: {shown})")
            standing += [b for (_, a), (_, b) in zip(before, now) if b <= a]
        check(len(shown) >= 2, f"{what}: a transfer ended before the rows were looked at twice ({shown})")
        full = max(width for _, width in self.bars())
        check(all(width >= full - 1 for width in standing),
              f"{what}: a row did not advance in {LOOK_APART} s while both ran (bar widths {shown}, full {full})")
        return [[w for _, w in look] for look in shown]

    def bars(self):
        return bars(self.x, self.session.window, self.session.shots, self.run.prefix)

    def end(self, what, pairs):
        """Both transfers end completed with their files identical."""
        self.ended += len(pairs)
        wait_for(lambda: completed(self.log, self.ended)[0], f"{what}: the transfers did not end", 120)
        results = completed(self.log, self.ended)[1][-len(pairs):]
        check(results == ["4"] * len(pairs), f"{what}: the transfers ended with {results}, not completed")
        for source, target in pairs:
            check(filecmp.cmp(source, target, shallow=False), f"{what}: {target} differs from {source}")

    def two_downloads(self):
        first = self.start("remote", "one.bin")
        time.sleep(max(0.0, first + SECOND_AFTER - time.monotonic()))
        second = self.start("remote", "two.bin")
        what = f"two downloads over {self.run.transport} at {self.run.limit_text}"
        took = self.moving(what, [DOWN_INK, DOWN_INK], second)
        print(f"figure second_download_moving_after_s {self.run.transport} {self.run.limit_text} {took:.2f}")
        self.session.shoot("two-downloads")
        widths = self.both_advance(what, [DOWN_INK, DOWN_INK])
        print(f"figure two_downloads_bar_widths {self.run.transport} {widths}")
        self.end(what, [(os.path.join(self.root, n), os.path.join(self.local, n)) for n in ("one.bin", "two.bin")])

    def question_beside_download(self):
        """An upload whose file the server has already asks whether to
        overwrite it; while that question waits for its answer, the download
        beside it goes on (its bar grows between two looks), and after Yes
        both end completed."""
        wait_for(lambda: not self.bars(), "the finished transfers' rows stayed in the queue", 20)
        rows_test.sh(self.local, f"head -c {self.run.beside} /dev/urandom > up.bin")
        self.start("remote", "four.bin")
        what = "a download beside an upload's overwrite question"
        self.moving(what, [DOWN_INK], time.monotonic())
        self.start("local", "up.bin")
        question = self.x.wait_window("^Confirmation$", 20)
        time.sleep(0.5)
        self.session.shoot("overwrite-question-beside-download", question)
        before = self.bars()
        time.sleep(2 * LOOK_APART)
        after = self.bars()
        # The screen: a shot of the session window alone shows the question
        # over it as a black box.
        program_test.shoot(self.x, self.session.shots, f"{self.run.prefix}-screen-download-beside-the-question")
        check(len(before) == 1 and len(after) == 1 and after[0][1] > before[0][1],
              f"{what}: the download's bar stood still while the question waited ({before} -> {after})")
        self.x.key(question, "Return")
        self.x.wait_gone("^Confirmation$")
        self.end(what, [(os.path.join(self.root, "four.bin"), os.path.join(self.local, "four.bin")),
                        (os.path.join(self.local, "up.bin"), os.path.join(self.root, "up.bin"))])

    def upload_beside_download(self):
        """So too an upload beside a download, while the remote pane lists
        the upload's folder again (its partial folder shows) and then
        another one. Back in the upload's folder after both ended, the pane
        shows what the server's folder holds: the file uploaded, no partial
        folder."""
        # The rows of the downloads before are gone (5 s after their end).
        wait_for(lambda: not self.bars(), "the finished downloads' rows stayed in the queue", 20)
        self.start("remote", "three.bin")
        self.moving("an upload beside a download", [DOWN_INK, UP_INK], self.start("local", "up.bin"))
        self.session.button("remote", rows_test.REFRESH_X)
        self.session.settle()
        self.session.shoot("upload-beside-download-refreshed")
        self.session.go_to("remote", os.path.join(self.root, "docs"))
        self.session.shoot("upload-beside-download")
        widths = self.both_advance("an upload beside a download", [DOWN_INK, UP_INK])
        print(f"figure upload_beside_download_bar_widths {widths}")
        self.end("an upload beside a download", [(os.path.join(self.root, "three.bin"),
                                                   os.path.join(self.local, "three.bin")),
                                                  (os.path.join(self.local, "up.bin"),
                                                   os.path.join(self.root, "up.bin"))])
        self.session.go_to("remote", self.root)
        self.session.shoot("back-in-the-upload-folder")
        held = sorted(os.listdir(self.root))
        check(".partial" not in held, f"the server's folder keeps a partial folder: {held}")
        shown = self.session.rows_shown("remote")
        check(shown == 1 + len(held), f"back in the upload's folder the pane shows {shown} rows with \"..\", where "
              f"the folder holds {held}")
        self.session.pick("remote", "up.bin")


def main():
    transport, client, server, build = sys.argv[1:5]
    run = RUNS[transport]
    shots = os.path.join(build, "screenshots", "program")

    def body(x, work, env, program):
        scene = AtOnce(run, work, program_test.client_log(work))
        session = rows_test.Session(x, log_in(x), shots, run.prefix)
        scene.begin(session)
        scene.two_downloads()
        if run.beside:
            scene.upload_beside_download()
            scene.question_beside_download()
        program_test.end_session(x, session.window, shots)
        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        return f"two transfers ran at once over {transport}, each row advancing to its end; screenshots in {shots}"

    return program_test.run_program_test(client, server, shots, f"kob-xvfb-{run.prefix}-", body,
                                         failure_screen=f"{run.prefix}-failure-screen.png",
                                         before_start=allow_two_at_a_limit(run.limit_text), protocol=transport)


if __name__ == "__main__":
    sys.exit(main())
