#!/usr/bin/env python3
"""Two transfers or more at once in the real program under Xvfb, with the
person's hands busy among them (xdotool against the test server, two
transfers allowed at once and the session's speed limited), one scene a
run:

- drag-two-selections: two selections of two files each dragged onto the
  remote pane one right after the other: two upload rows, each counting
  against its own two files, both growing, and all four files whole on the
  server;
- switch-tabs: two downloads in the first tab, two uploads in a second,
  the tabs switched back and forth while the four run: each tab shown has
  both its rows growing, and all four end whole;
- close-tab-of-two: a download in the first tab, two uploads in a second;
  the second tab closed under its two: its engine ends, both uploads keep
  their parts, and the first tab's download goes on to its end;
- tab-limit-two-each: two downloads in the first tab, two uploads in a
  second, the second tab's speed box turned down to 100K: its two
  together keep under it while the first tab's two keep their 512K; both
  tabs then unlimited, all four end whole;
- cancel-two-of-three: two downloads and an upload at once, the two
  downloads selected together and deleted: both end cancelled with their
  parts kept, and the upload goes on to its end;
- same-file-asked-twice: one file the local folder holds already,
  downloaded twice, each asking to overwrite it and answered Yes, the
  second started once the first's question is answered: both run side by
  side over one file, and the folder ends with the server's file whole
  and nothing else;
- rows-move-up: a short download above a long download and a long upload:
  once the short one has ended and left the queue, the two rows below it
  move up, keep their own colours in their order and both go on growing
  to their ends;
- question-row-leaves: an upload's overwrite question open while the
  download above it ends and leaves the queue: the answer reaches the
  upload, whose row, moved up, grows to its end with the local file.

Each transfer that ends completed has its file identical to its source
(sha256). Throughout, the program's GUI thread is pinged (xping) and must
answer every ping within 100 ms. Each step's window goes to
<build>/screenshots/program/ ("two-<scene>-")

Usage: two_transfers_together_under_xvfb.py <scene> <client program> <test server> <build folder>"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
import transfers_at_once_under_xvfb as at_once  # noqa: E402
import two_transfers_everyday_under_xvfb as everyday  # noqa: E402
import two_transfers_extremes_under_xvfb as extremes  # noqa: E402
import two_transfers_under_xvfb as two  # noqa: E402
import two_transfers_upsets_under_xvfb as upsets  # noqa: E402
from program_under_xvfb import check, wait_for  # noqa: E402

SIZE = two.SIZE


def totals_told(scene):
    """The whole each row's progress was told against, in the order first
    told."""
    wholes = []
    for _, _, whole in extremes.progress_counts(scene):
        if whole > 0 and whole not in wholes:
            wholes.append(whole)
    return wholes


def drag_two_selections(scene):
    """The first selection's files are of one size, the second's of
    another, so each row's whole tells which files it counts."""
    sizes = {"a": SIZE, "b": SIZE + SIZE // 2}
    names = [f"{group}{n}.bin" for group in sizes for n in (1, 2)]
    scene.files(*[(scene.local, name, sizes[name[0]]) for name in names])
    scene.open()
    two.drag_each(scene, ["a1.bin", "b1.bin"], 1)
    time.sleep(1.5)
    scene.shoot("two-selections-uploading")
    two.asked_nothing(scene, "two drops of files not yet on the server")
    two.grows(scene, "two dragged selections", [0, 1])
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-completed")
    check(ends == ["4", "4"], f"the two selections' uploads ended with {ends}")
    wholes = sorted(totals_told(scene))
    check(wholes == sorted(2 * size for size in sizes.values()),
          f"the rows counted against {wholes}, not each against its own two files")
    for name in names:
        scene.same(os.path.join(scene.local, name), os.path.join(scene.root, name))
    scene.close()
    return f"two dragged selections uploaded side by side, each row counting its own two files ({wholes})"


def second_tab_tab(scene):
    """Where to click the second tab: left of its close button."""
    scan = os.path.join(scene.shots, f"two-{scene.name}-scan.png")
    cx, cy = program_test.close_button_of_first_tab(scene.x, scene.session.window, scan, 1)
    os.unlink(scan)
    return cx - 40, cy


def two_uploads_in_a_second_tab(scene, names):
    """With a download or two running in the first tab, a second tab of the
    same site uploads the local names side by side."""
    two.second_tab(scene, 0)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", scene.root)
    for name in names:
        scene.start("local", name)
    wait_for(lambda: len(scene.rows()) == len(names), f"the second tab's queue shows no {len(names)} rows", 20)
    time.sleep(2)
    scene.shoot("uploads-in-the-second-tab")


DOWNLOADS, UPLOADS = ["big-one.bin", "big-two.bin"], ["up-one.bin", "up-two.bin"]


def all_four_whole(scene):
    """The two downloads of the first tab and the two uploads of the
    second all end completed, their files whole; the tab shown at their
    end and the first tab then."""
    ends = scene.wait_ends(4, 180)
    time.sleep(0.5)
    scene.shoot("all-ended")
    scene.x.click(scene.session.window, *two.FIRST_TAB)
    time.sleep(1)
    scene.shoot("first-tab-ended")
    check(ends == ["4"] * 4, f"the four transfers of two tabs ended with {ends}")
    for name in DOWNLOADS:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    for name in UPLOADS:
        scene.same(os.path.join(scene.local, name), os.path.join(scene.root, name))
    scene.close()


def switch_tabs(scene):
    scene.files(*[(scene.local, name, 2 * SIZE) for name in UPLOADS])
    two.two_downloads(scene, DOWNLOADS, 3 * SIZE)
    two_uploads_in_a_second_tab(scene, UPLOADS)
    second = second_tab_tab(scene)
    for turn in range(2):
        for tab, where in (("first", two.FIRST_TAB), ("second", second)):
            scene.x.click(scene.session.window, *where)
            time.sleep(1)
            scene.shoot(f"{tab}-tab-shown-{turn + 1}")
            two.grows(scene, f"the {tab} tab's rows, shown again", [0, 1], 2)
    all_four_whole(scene)
    return "two tabs of two transfers each, switched back and forth, kept every row growing and all four whole"


def tab_limit_two_each(scene):
    scene.files(*[(scene.local, name, 3 * SIZE) for name in UPLOADS])
    two.two_downloads(scene, DOWNLOADS, 4 * SIZE)
    two_uploads_in_a_second_tab(scene, UPLOADS)
    # The presets: 100M, 10M, 1M, the preference's 512K, 100K, Unlimited.
    upsets.speed_box(scene, 1)
    scene.shoot("second-tab-at-100K")
    # What was on its way when the limit fell arrives first.
    time.sleep(4)
    paths = [os.path.join(scene.root, name) for name in UPLOADS] + \
        [os.path.join(scene.local, name) for name in DOWNLOADS]
    grown = everyday.rates(scene, "second_tab_at_100K_first_at_512K", paths, 6)
    check(all(g > 0 for g in grown), f"a transfer stood still: {grown} bytes a second")
    check(sum(grown[:2]) <= 1.15 * 100 * 1024,
          f"the second tab's two uploads took {grown[:2]} bytes a second under 100K")
    check(sum(grown[2:]) > 300 * 1024,
          f"the first tab's two downloads took only {grown[2:]} bytes a second under 512K")
    upsets.speed_box(scene, None)
    scene.x.click(scene.session.window, *two.FIRST_TAB)
    time.sleep(1)
    upsets.speed_box(scene, None)
    all_four_whole(scene)
    return f"the second tab's two at 100K beside the first tab's two at 512K ({grown} bytes a second), all whole"


def close_tab_of_two(scene):
    scene.files(*[(scene.local, name, 3 * SIZE) for name in UPLOADS])
    # Long enough to outlast the second tab's connect and uploads.
    two.two_downloads(scene, ["big-one.bin"], 4 * SIZE)
    two_uploads_in_a_second_tab(scene, UPLOADS)
    two.grows(scene, "the second tab's two uploads", [0, 1])
    two.close_second_tab(scene)
    # The closed tab's uploads ended with it, unreported.
    ends = scene.wait_ends(1)
    time.sleep(0.5)
    scene.shoot("download-completed")
    check(ends == ["4"], f"the first tab's download ended with {ends}")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.kept_parts(scene.root, ["big-one.bin", "docs", "hello.txt"],
                     [os.path.join(scene.local, name) for name in UPLOADS])
    scene.close()
    return "the second tab closed under its two uploads (both parts kept); the first tab's download completed whole"


def coloured(scene, inks, what):
    """The queue's bars from the top down are of the inks."""
    told = [ink for ink, _ in scene.bars()]
    check(told == inks, f"{what} are coloured {told}")


def upload_alone_grows(scene, what):
    """The queue's one bar is an upload's, and it grows."""
    coloured(scene, [at_once.UP_INK], f"the row of {what}")
    two.grows(scene, what, [0])


def cancel_two_of_three(scene):
    scene.files((scene.local, "up.bin", 3 * SIZE))
    two.two_downloads(scene, DOWNLOADS, 3 * SIZE)
    scene.start("local", "up.bin")
    wait_for(lambda: len(scene.rows()) == 3, "the queue shows no three rows", 20)
    scene.select_row(0)
    everyday.select_also(scene, scene.rows()[1][2])
    scene.shoot("two-downloads-selected")
    scene.queue_button("delete")
    ends = scene.wait_ends(2, 20)
    time.sleep(1)
    scene.shoot("two-cancelled")
    check(ends == ["1", "1"], f"the two deleted downloads ended with {ends}")
    # The cancelled rows leave after their five seconds.
    wait_for(lambda: len(scene.rows()) == 1, f"the cancelled rows stayed: {scene.rows()}", 15)
    upload_alone_grows(scene, "the upload beside the two cancelled")
    ends = scene.wait_ends(3)
    time.sleep(0.5)
    scene.shoot("upload-completed")
    check(ends[2] == "4", f"the upload ended with {ends[2]}")
    scene.same(os.path.join(scene.local, "up.bin"), os.path.join(scene.root, "up.bin"))
    scene.kept_parts(scene.local, ["up.bin"], [os.path.join(scene.root, name) for name in DOWNLOADS])
    scene.close()
    return "two of three transfers deleted together kept their parts; the third completed whole"


def same_file_asked_twice(scene):
    scene.files((scene.root, "twice.bin", 2 * SIZE), (scene.local, "twice.bin", SIZE // 2))
    scene.open()
    for count in (1, 2):
        scene.start("remote", "twice.bin")
        box = everyday.question(scene)
        scene.shoot(f"question-{count}", box)
        everyday.answered(scene, box, "y")
        wait_for(lambda: len(scene.rows()) == count, f"download {count} of one file shows no bar", 20)
    time.sleep(1)
    scene.shoot("one-file-twice")
    two.grows(scene, "one file downloaded twice over its old copy", [0, 1])
    two.one_file_whole(scene, ["4", "4"])
    return "one file downloaded twice over its old copy, each overwrite answered Yes: the file is whole, nothing left"


def rows_move_up(scene):
    scene.files((scene.root, "short.bin", SIZE // 2), (scene.root, "long.bin", 2 * SIZE),
                (scene.local, "up.bin", 2 * SIZE))
    scene.open()
    for side, name in (("remote", "short.bin"), ("remote", "long.bin"), ("local", "up.bin")):
        scene.start(side, name)
    wait_for(lambda: len(scene.rows()) == 3, "the queue shows no three rows", 20)
    time.sleep(1)
    scene.shoot("three-rows")
    coloured(scene, [at_once.DOWN_INK, at_once.DOWN_INK, at_once.UP_INK], "the three rows")
    check(scene.wait_ends(1, 90) == ["4"], f"the short download ended with {scene.ends()}")
    # The finished row leaves after its five seconds.
    wait_for(lambda: len(scene.rows()) == 2, f"the ended row stayed: {scene.rows()}", 15)
    time.sleep(0.5)
    scene.shoot("two-rows-moved-up")
    coloured(scene, [at_once.DOWN_INK, at_once.UP_INK], "the rows that moved up")
    two.grows(scene, "the rows that moved up", [0, 1])
    ends = scene.wait_ends(3)
    time.sleep(0.5)
    scene.shoot("all-completed")
    check(ends == ["4"] * 3, f"the three transfers ended with {ends}")
    for name in ("short.bin", "long.bin"):
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    scene.same(os.path.join(scene.local, "up.bin"), os.path.join(scene.root, "up.bin"))
    scene.close()
    return "the rows below a finished one moved up in their order and kept growing to their ends, all whole"


def question_row_leaves(scene):
    scene.files((scene.root, "short.bin", SIZE // 2), (scene.local, "asked.bin", 2 * SIZE),
                (scene.root, "asked.bin", SIZE // 2))
    scene.open()
    scene.start("remote", "short.bin")
    scene.start("local", "asked.bin")
    box = everyday.question(scene)
    scene.shoot("question-beside-the-download", box)
    check(scene.wait_ends(1, 90) == ["4"], f"the download beside the question ended with {scene.ends()}")
    # The finished row leaves after its five seconds; the asking upload's
    # row, at 0%, has no bar.
    wait_for(lambda: not scene.rows(), f"the ended row stayed: {scene.rows()}", 15)
    program_test.shoot(scene.x, scene.shots, f"two-{scene.name}-screen-row-left-under-the-question")
    everyday.answered(scene, box, "y")
    wait_for(lambda: len(scene.rows()) == 1, "the answered upload shows no bar", 20)
    scene.shoot("answered-upload-moved-up")
    upload_alone_grows(scene, "the answered upload")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("upload-completed")
    check(ends == ["4", "4"], f"the transfers ended with {ends}")
    scene.same(os.path.join(scene.root, "short.bin"), os.path.join(scene.local, "short.bin"))
    scene.same(os.path.join(scene.local, "asked.bin"), os.path.join(scene.root, "asked.bin"))
    scene.close()
    return "the download's row left under the open question; the answer reached the upload, which completed whole"


SCENES = {"drag-two-selections": drag_two_selections, "switch-tabs": switch_tabs,
          "close-tab-of-two": close_tab_of_two, "tab-limit-two-each": tab_limit_two_each,
          "cancel-two-of-three": cancel_two_of_three, "rows-move-up": rows_move_up,
          "same-file-asked-twice": same_file_asked_twice, "question-row-leaves": question_row_leaves}

if __name__ == "__main__":
    sys.exit(two.run(SCENES))
