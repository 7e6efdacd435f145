#!/usr/bin/env python3
"""Two transfers at once in the real program under Xvfb, driven from outside
(xdotool) against the test server, with two transfers allowed at the same
time and the session's speed limited:

- two downloads, the second started a few seconds after the first: the
  second's row shows bytes moving soon after its click, while the first
  still runs (it does not wait for the first's end), and while both run
  each row's progress bar grows between every two looks a few seconds
  apart;
- an upload beside a download: so too.

Every transfer ends completed (the client's log) with its file identical to
its source. The rows are read from the screen: a row's bar is the run of
its direction's colour (green down, blue up) in the queue's progress
column. Screenshots go to <build>/screenshots/program/ ("at-once-").

Usage: transfers_at_once_under_xvfb.py <client program> <test server> <build folder>"""
import filecmp
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows_test  # noqa: E402
from program_under_xvfb import Failure, check, log_in, wait_for  # noqa: E402

# The session's limit (the queue's speed box starts at it) and the sizes:
# alone, a download of SIZE takes SIZE / LIMIT seconds; side by side, two
# share the limit. The second download starts SECOND_AFTER seconds after the
# first and must move bytes within MOVES_WITHIN of its click, while the
# first still runs; had it to wait for the first's end, that wait would be
# SIZE / LIMIT - SECOND_AFTER.
LIMIT_TEXT, LIMIT = "512K", 512 * 1024
SIZE = 16 * LIMIT
SECOND_AFTER, MOVES_WITHIN = 4, 10
# An upload and a download go different ways, each at the limit.
BESIDE_SIZE = 8 * LIMIT
# The time between two looks at the rows while both run.
LOOK_APART = 3
# The bars' colours (the progress painter's): green for a download, blue
# for an upload.
DOWN_INK, UP_INK = (0x06, 0xB0, 0x25), (0x26, 0x45, 0xB0)


def allow_two_at_a_limit(env):
    """The preferences with two transfers at once and the initial limit."""
    path = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "preferences.json")
    prefs = json.load(open(path))
    prefs.update({"transferControlConcurrentLimit": 2, "transferControlSpeedLimit": LIMIT_TEXT})
    json.dump(prefs, open(path, "w"))


def bars(x, window, shots):
    """The queue's progress bars from the top row down, each (ink, filled
    width in pixels): a bar is a band of lines that hold pixels of a
    direction's colour, which the bar's chunk is filled with."""
    path = os.path.join(shots, "at-once-scan.png")
    _, _, rows = x.screenshot(path, window)
    os.unlink(path)
    found = []
    for y, row in enumerate(rows):
        row = bytes(row)
        for ink in (DOWN_INK, UP_INK):
            left = pixel_of(row, bytes(ink), last=False)
            if left is None:
                continue
            filled = pixel_of(row, bytes(ink), last=True) - left + 1
            if found and found[-1][0] == ink and y - found[-1][2] <= 2:
                found[-1][1] = max(found[-1][1], filled)
                found[-1][2] = y
            else:
                found.append([ink, filled, y])
    return [(ink, filled) for ink, filled, _ in found]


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


def completed(log, count):
    """Whether count transfers have ended, and the results they ended with
    (the line after the end of each names the finished state, 4, and the
    result)."""
    ends = [line.split("result=")[1].split(")")[0] for line in open(log, errors="replace")
            if ("sess_op::on_completed (state=4," in line or "sess_op::on_failed (state=4," in line)]
    return len(ends) >= count, ends


class AtOnce:
    def __init__(self, work, log):
        self.log = log
        self.local, self.root = os.path.join(work, "local"), os.path.join(work, "root")
        self.ended = 0
        # Made before the session lists its folders.
        os.makedirs(self.local)
        for folder, name, size in ((self.root, "one.bin", SIZE), (self.root, "two.bin", SIZE),
                                   (self.root, "three.bin", BESIDE_SIZE), (self.local, "up.bin", BESIDE_SIZE)):
            rows_test.sh(folder, f"head -c {size} /dev/urandom > {name}")

    def begin(self, session):
        self.session, self.x = session, session.x
        session.go_to("local", self.local)

    def start(self, side, name):
        """Selects the name and presses its pane's transfer button until a
        transfer starts (a pane still listing leaves the button disabled);
        the time of the press that began it."""
        self.session.pick(side, name)
        before = started(self.log)
        for _ in range(3):
            pressed = time.monotonic()
            self.session.button(side, rows_test.DOWNLOAD_X if side == "remote" else rows_test.UPLOAD_X)
            try:
                wait_for(lambda: started(self.log) > before, "", 8)
                return pressed
            except Failure:
                pass
        raise Failure(f"the {side} pane's button started no transfer of {name}")

    def moving(self, what, inks, since):
        """Waits until the queue shows a bar for each transfer, each having
        moved bytes, within MOVES_WITHIN seconds of since and before any of
        them has ended; how long it took."""
        def all_moving():
            check(not completed(self.log, self.ended + 1)[0],
                  f"{what}: a transfer ended before the last one moved a byte (bars {self.bars()})")
            return [ink for ink, _ in self.bars()] == inks
        try:
            wait_for(all_moving, "", since + MOVES_WITHIN - time.monotonic())
        except Failure as failure:
            self.session.shoot("not-moving")
            raise Failure(str(failure) or f"{what}: {MOVES_WITHIN} s after the last click the queue shows the "
                          f"bars {self.bars()}, not one moving a transfer")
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
        return bars(self.x, self.session.window, self.session.shots)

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
        took = self.moving("two downloads", [DOWN_INK, DOWN_INK], second)
        print(f"figure second_download_moving_after_s {took:.2f}")
        self.session.shoot("two-downloads")
        widths = self.both_advance("two downloads", [DOWN_INK, DOWN_INK])
        print(f"figure two_downloads_bar_widths {widths}")
        self.end("two downloads", [(os.path.join(self.root, n), os.path.join(self.local, n))
                                   for n in ("one.bin", "two.bin")])

    def upload_beside_download(self):
        # The rows of the downloads before are gone (5 s after their end).
        wait_for(lambda: not self.bars(), "the finished downloads' rows stayed in the queue", 20)
        self.start("remote", "three.bin")
        self.moving("an upload beside a download", [DOWN_INK, UP_INK], self.start("local", "up.bin"))
        self.session.shoot("upload-beside-download")
        widths = self.both_advance("an upload beside a download", [DOWN_INK, UP_INK])
        print(f"figure upload_beside_download_bar_widths {widths}")
        self.end("an upload beside a download", [(os.path.join(self.root, "three.bin"),
                                                   os.path.join(self.local, "three.bin")),
                                                  (os.path.join(self.local, "up.bin"),
                                                   os.path.join(self.root, "up.bin"))])


def main():
    client, server, build = sys.argv[1:4]
    shots = os.path.join(build, "screenshots", "program")

    def body(x, work, env, program):
        scene = AtOnce(work, program_test.client_log(work))
        session = rows_test.Session(x, log_in(x), shots, "at-once")
        scene.begin(session)
        scene.two_downloads()
        scene.upload_beside_download()
        program_test.end_session(x, session.window, shots)
        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        return "two transfers ran at once, each row advancing to its end; screenshots in " + shots

    return program_test.run_program_test(client, server, shots, "kob-xvfb-at-once-", body,
                                         before_start=allow_two_at_a_limit)


if __name__ == "__main__":
    sys.exit(main())
