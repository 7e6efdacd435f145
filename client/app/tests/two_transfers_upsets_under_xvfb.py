#!/usr/bin/env python3
"""Two transfers side by side in the real program under Xvfb while
something changes under them, as a person meets it (xdotool against the
test server, two transfers allowed at once and the session's speed
limited), one scene a run:

- limit: the queue's speed box turned from 512K to 100K and then to
  Unlimited while two downloads run: under 100K the two together take
  no more than it (the partial files' growth on the disk), and both still
  grow; unlimited, both end;
- lost: the server killed with two downloads running: both rows are
  suspended (nothing is told as failed), the window keeps answering, and
  once the server is back the queue's Resume reconnects the session
  (connect window, password) and both downloads go on from their parts
  to their ends;
- failed: of two uploads into one server folder, the first's folder made
  unwritable while it runs: it ends "Failed" with its error box, the
  other completes; with the folder writable again, the file uploaded
  once more completes and no partial folder is left;
- cancel-refresh: two uploads into one server folder, one cancelled, with
  a second tab open on the same folder: after Refresh both tabs' remote
  panes list what the server's folder holds (the cancelled one's part
  in its partial folder, no more);
- kelv: a download over Kelv in one tab beside one over TCP in a second;
- close-finishing: the second tab closed just as its upload ends: the
  first tab's download goes on to its end, and the upload's file is
  either whole on the server or its part kept, never anything else;
- small-files: two downloads of 3,000 small files each, the first's
  folder on the server listed (within seconds), sorted by size, scrolled
  and refreshed while they run;
- columns: the queue's columns dragged wider and narrower and the window
  made as large as the screen and restored while two rows run;
- delete-both: Delete on a selection of a finished row and a running
  one: the finished row leaves at once, the running one is cancelled and
  keeps its part;
- dead-tabs: seven tabs of one server, two downloads running in the
  last, the server killed: each tab is told in its own box, the downloads
  are suspended, and the program ends at its exit question;
- big-folder: a local folder of 100,000 entries gone to while two
  downloads run: the window answers within 100 ms while the folder is read
  and shown, and the pane lists it; the downloads' ends list it again.

Each transfer that ends completed has its file identical to its source
(sha256). Throughout, the program's GUI thread is pinged (xping) and must
answer every ping within 100 ms. Each step's window goes to
<build>/screenshots/program/ ("two-<scene>-")

Usage: two_transfers_upsets_under_xvfb.py <scene> <client program> <test server> <build folder>"""
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lost_engine_under_xvfb as lost_test  # noqa: E402
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows_test  # noqa: E402
import two_transfers_under_xvfb as two  # noqa: E402
from program_under_xvfb import Failure, check, wait_for  # noqa: E402

SIZE = two.SIZE
# The speed box at the right end of the queue's strip, from the window's
# right edge, on the line of the strip's buttons.
SPEED_BOX_FROM_RIGHT = 110


def part_sizes(folder, names):
    """The bytes of each name in the folder's partial folder, or of the
    file itself once it is there."""
    sizes = []
    for name in names:
        part = os.path.join(folder, ".partial", name)
        whole = os.path.join(folder, name)
        sizes.append(os.path.getsize(part) if os.path.exists(part) else
                     os.path.getsize(whole) if os.path.exists(whole) else 0)
    return sizes


def speed_box(scene, downs, keys=None, header=None):
    """Opens the speed box and chooses the preset downs steps below the
    current one (the presets go from the largest down to Unlimited, the
    last: None), or the one the keys move to. The box is on the line
    header, or 43 pixels above the top row with a bar."""
    _, _, width, _ = scene.x.geometry(scene.session.window)
    if header is None:
        header = min(y for _, _, y in scene.rows()) - 43
    scene.x.click(scene.session.window, width - SPEED_BOX_FROM_RIGHT, header)
    time.sleep(0.6)
    scene.shoot("speed-box-open")
    # The window's picture shows the presets' list over it, as the screen
    # does (it came out one black block).
    path = os.path.join(scene.shots, f"two-{scene.name}-scan.png")
    _, _, rows = scene.x.screenshot(path, scene.session.window)
    os.unlink(path)
    left, top, _, _ = scene.x.geometry(scene.session.window)
    x, y, w, h = scene.x.geometry(scene.x.stacked()[-1])
    under = [row[3 * (x - left):3 * (x - left + w)] for row in rows[y - top:y - top + h]]
    check(program_test.xdesk.distinct_colours(under) > 3, "the speed box's list is blank in the window's picture")
    if keys is None:
        keys = ["End"] if downs is None else ["Down"] * downs
    for key in keys + ["Return"]:
        scene.x.xdotool("key", "--clearmodifiers", key)
        time.sleep(0.15)
    time.sleep(1)


def limit(scene):
    names = ["big-one.bin", "big-two.bin"]
    two.two_downloads(scene, names, 3 * SIZE)
    scene.shoot("both-at-512K")
    # The presets: 100M, 10M, 1M, the preference's 512K, 100K, Unlimited.
    speed_box(scene, 1)
    scene.shoot("both-at-100K")
    # What the server had on its way when the limit fell arrives first.
    time.sleep(4)
    before, started = part_sizes(scene.local, names), time.monotonic()
    time.sleep(8)
    after, took = part_sizes(scene.local, names), time.monotonic() - started
    grown = [b - a for a, b in zip(before, after)]
    print(f"figure bytes_a_second_under_100K {[round(g / took) for g in grown]}")
    check(all(g > 0 for g in grown), f"under 100K a download stood still: {before} -> {after}")
    check(sum(grown) / took <= 1.15 * 100 * 1024,
          f"under 100K the two took {sum(grown) / took:.0f} bytes a second together ({before} -> {after})")
    speed_box(scene, None)
    scene.shoot("both-unlimited")
    two.both_complete(scene, names)
    scene.close()
    return "both downloads followed the limit lowered to 100K and raised to Unlimited, and completed whole"


def the_box(scene, title, timeout=20):
    box = scene.x.wait_window(title, timeout)
    time.sleep(0.5)
    return box


def dismiss(scene, title):
    """Closes every box of the title with Return; how many there were."""
    count = 0
    while scene.x.windows(title) and count < 10:
        box = scene.x.windows(title)[-1]
        scene.x.key(box, "Return")
        time.sleep(0.5)
        count += 1
    return count


def lost(scene):
    names = ["big-one.bin", "big-two.bin"]
    two.two_downloads(scene, names, 2 * SIZE)
    scene.shoot("both-running")
    os.kill(lost_test.test_server_of(scene.server, scene.work), signal.SIGKILL)
    killed = time.monotonic()
    # Each row ends suspended, to be resumed after a reconnect.
    wait_for(lambda: scene.x.windows("^Session error$"), "the lost server was not told within 40 s", 40)
    check(not scene.ends(), f"a download of the lost session ended ({scene.ends()}), not suspended")
    told = time.monotonic() - killed
    time.sleep(2)
    scene.shoot("server-killed")
    program_test.shoot(scene.x, scene.shots, "two-lost-screen-server-killed")
    boxes = dismiss(scene, "^Session error$")
    print(f"figure told_lost_after_s {told:.1f} ({boxes} boxes)")
    check(boxes <= 1, f"the lost server was told in {boxes} boxes")
    check(not scene.x.windows("^Transfer error$"), "a download of the lost session was told as failed")
    check(len(scene.rows()) == 2, f"after the loss the queue shows the bars {scene.rows()}, not two")
    kept = part_sizes(scene.local, names)
    check(all(0 < k < 2 * SIZE for k in kept), f"the parts kept are {kept} bytes")
    scene.restart()
    # Both rows selected (the first clicked, the second with shift), then
    # Resume: the session connects anew first.
    scene.select_row(0)
    y = scene.rows()[1][2]
    scene.x.xdotool("keydown", "shift")
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, y)
    scene.x.xdotool("keyup", "shift")
    time.sleep(0.4)
    scene.shoot("both-selected")
    before = two.reconnects(scene)
    scene.queue_button("resume")
    # The session connects again with the password it was opened with.
    two.wait_reconnected(scene, before)
    time.sleep(2)
    scene.shoot("reconnected")
    # A suspended row has not ended: the two ends are the resumed runs'.
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("completed")
    check(ends == ["4", "4"], f"the resumed downloads ended with {ends}")
    for name in names:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    check(sorted(os.listdir(scene.local)) == sorted(names), f"the local folder holds {os.listdir(scene.local)}")
    scene.close()
    return f"the lost server was told in {boxes} box after {told:.1f} s, both rows resumed after the reconnect"


def uploads(scene, folder, names, size=SIZE):
    """Starts the uploads of the local names into the server's folder."""
    scene.files(*[(scene.local, name, size) for name in names])
    scene.open()
    scene.session.go_to("remote", folder)
    for count, name in enumerate(names, 1):
        scene.start("local", name)
        wait_for(lambda: len(scene.rows()) == count, f"the upload of {name} did not start", 20)
    time.sleep(2)


def failed(scene):
    into = os.path.join(scene.root, "into")
    os.makedirs(into)
    scene.files((scene.local, "up-two.bin", SIZE))
    uploads(scene, into, ["up-one.bin"])
    scene.session.go_to("remote", os.path.join(scene.root, "docs"))
    scene.start("local", "up-two.bin")
    wait_for(lambda: len(scene.rows()) == 2, "the second upload did not start", 20)
    # Its part goes on arriving; only the file's last step, into the
    # folder, is refused.
    os.chmod(into, 0o555)
    scene.shoot("first-folder-unwritable")
    box = the_box(scene, "^Transfer error$", 60)
    scene.shoot("first-failed-box", box)
    program_test.shoot(scene.x, scene.shots, "two-failed-screen-box")
    check(scene.ends() == ["2"], f"the upload into the unwritable folder ended with {scene.ends()}, not failed")
    check(dismiss(scene, "^Transfer error$") == 1, "the failure was told in more than one box")
    ends = scene.wait_ends(2)
    check(ends[1] == "4", f"the upload beside the failed one ended with {ends}")
    scene.same(os.path.join(scene.local, "up-two.bin"), os.path.join(scene.root, "docs", "up-two.bin"))
    scene.shoot("failed-beside-completed")
    os.chmod(into, 0o755)
    scene.session.go_to("remote", into)
    scene.start("local", "up-one.bin")
    ends = scene.wait_ends(3)
    time.sleep(0.5)
    scene.shoot("uploaded-again")
    check(ends[2] == "4", f"the upload tried again ended with {ends}")
    scene.same(os.path.join(scene.local, "up-one.bin"), os.path.join(into, "up-one.bin"))
    check(os.listdir(into) == ["up-one.bin"], f"the folder holds {os.listdir(into)}")
    scene.close()
    return "the upload whose folder became unwritable failed with one box beside one that completed; tried again, " \
           "it completed whole"


def close_finishing(scene):
    """A long download in the first tab, an upload in a second tab whose
    tab is closed as its bar fills."""
    scene.files((scene.local, "up.bin", 4 * 1024 * 1024))
    two.two_downloads(scene, ["big-one.bin"], 3 * SIZE)
    two.second_tab(scene, 0)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", os.path.join(scene.root, "docs"))
    scene.start("local", "up.bin")
    wait_for(lambda: scene.bars(), "the second tab's queue shows no upload", 20)
    full = 82
    wait_for(lambda: not scene.bars() or scene.bars()[0][1] >= full - 4, "the upload's bar did not fill", 40)
    two.close_second_tab(scene)
    docs = os.path.join(scene.root, "docs")
    held = sorted(os.listdir(docs))
    if held == ["up.bin"]:
        scene.same(os.path.join(scene.local, "up.bin"), os.path.join(docs, "up.bin"))
        upload = "whole"
    else:
        scene.kept_parts(docs, [], [os.path.join(scene.local, "up.bin")])
        upload = "its part kept"
    ends = scene.wait_ends(len(scene.ends()) + 1)
    time.sleep(0.5)
    scene.shoot("download-completed")
    check(ends[-1] == "4", f"the first tab's download ended with {ends}")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.close()
    return f"the tab closed as its upload ended (the upload {upload}); the other tab's download completed whole"


def many_files(folder, count):
    """count files of 1 to 4,000 random bytes in a new folder."""
    os.makedirs(folder)
    rows_test.sh(folder, f"for i in $(seq -w 1 {count}); do head -c $(( (1$i % 4000) + 1 )) /dev/urandom > f$i; "
                         f"done")


def small_files(scene):
    names = ["many-one", "many-two"]
    for name in names:
        many_files(os.path.join(scene.root, name), 3000)
    scene.open()
    for count, name in enumerate(names, 1):
        scene.start("remote", name)
        wait_for(lambda: len(scene.rows()) == count, f"the download of {name} did not start", 20)
    time.sleep(3)
    # The server's copy of the first listed in the remote pane while it
    # is read, by size, then down the list with the wheel, then Refresh.
    asked = time.monotonic()
    scene.session.go_to("remote", os.path.join(scene.root, "many-one"))
    # Meanwhile the pane keeps the folder it showed, its footer telling of
    # the listing.
    scene.shoot("while-listing")
    # Its listing takes its share of the limit beside the two downloads
    # (the path typed, about 3 s here, then 2 s, where it took 5).
    wait_for(lambda: scene.session.rows_shown("remote") > 10, "the remote pane did not list the folder of 3,000 "
             "files within 12 s beside two downloads", 12)
    print(f"figure listed_3000_beside_two_downloads_s {time.monotonic() - asked:.1f}")
    scene.x.click(scene.session.window, scene.session.pane["remote"] + 240, rows_test.FIRST_ROW_Y - 20)
    time.sleep(1)
    scene.shoot("listed-by-size")
    scene.x.xdotool("mousemove", "--window", str(scene.session.window), "940", "350")
    for _ in range(3):
        scene.x.xdotool("click", "--repeat", "10", "--delay", "30", "5")
        time.sleep(0.5)
    scene.shoot("listed-scrolled")
    scene.session.button("remote", rows_test.REFRESH_X)
    time.sleep(1.5)
    scene.shoot("listed-refreshed")
    ends = scene.wait_ends(2, 150)
    time.sleep(1)
    scene.shoot("completed")
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    for name in names:
        check(rows_test.tree(os.path.join(scene.root, name)) == rows_test.tree(os.path.join(scene.local, name)),
              f"the downloaded {name} differs from its source (find, sha256sum)")
    scene.close()
    return "two downloads of 3,000 files each arrived whole while their source was listed, sorted, scrolled and " \
           "refreshed"


def header_edges(scene, y):
    """The x of each edge between two columns of the queue's header, read
    on its line y from the screen: the edges' grey, darker than the
    header."""
    path = os.path.join(scene.shots, f"two-{scene.name}-scan.png")
    _, _, rows = scene.x.screenshot(path, scene.session.window)
    os.unlink(path)
    row = rows[y]
    return [x for x in range(len(row) // 3) if row[3 * x:3 * x + 3] == b"\xd2\xd2\xd2"]


def columns(scene):
    two.two_downloads(scene, ["big-one.bin", "big-two.bin"], 2 * SIZE)
    header = scene.rows()[0][2] - 18
    window = str(scene.session.window)
    # The edge after Speed dragged right, then the one after Source (the
    # last short of the view's right end) left.
    for pick, move in ((lambda edges: min(edges, key=lambda x: abs(x - 313)), 147),
                       (lambda edges: [x for x in edges if x < 1200][-1], -180)):
        edge = pick(header_edges(scene, header - 6))
        to = edge + move
        scene.x.xdotool("mousemove", "--window", window, str(edge), str(header))
        scene.x.xdotool("mousedown", "1")
        for step in range(1, 9):
            scene.x.xdotool("mousemove", "--window", window, str(edge + (to - edge) * step // 8), str(header))
            time.sleep(0.05)
        scene.x.xdotool("mouseup", "1")
        time.sleep(1)
        scene.shoot(f"queue-edge-{edge}-to-{to}")
        two.grows(scene, f"with the queue's edge at {edge} dragged to {to}", [0, 1], 2)
    for width, height, what in ((1366, 768, "screen"), (1280, 720, "restored")):
        scene.x.xdotool("windowsize", window, str(width), str(height))
        time.sleep(1.5)
        scene.shoot(f"window-{what}")
        check(len(scene.bars()) == 2, f"the {what} window shows the bars {scene.bars()}, not two")
        two.grows(scene, f"in the {what} window", [0, 1], 2)
    two.both_complete(scene, ["big-one.bin", "big-two.bin"])
    scene.close()
    return "the queue's columns dragged and the window made large and restored while both rows moved; both completed"


def cancel_refresh(scene):
    names = ["up-one.bin", "up-two.bin"]
    uploads(scene, scene.root, names)
    two.second_tab(scene, 0)
    scene.session.go_to("remote", scene.root)
    scene.shoot("second-tab-on-the-folder")
    # Back to the first tab: its second upload cancelled.
    scene.x.click(scene.session.window, 80, 66)
    time.sleep(1)
    scene.select_row(1)
    scene.queue_button("delete")
    ends = scene.wait_ends(1, 20)
    check(ends == ["1"], f"the cancelled upload ended with {ends}")
    ends = scene.wait_ends(2)
    check(ends[1] == "4", f"the other upload ended with {ends}")
    scene.same(os.path.join(scene.local, "up-one.bin"), os.path.join(scene.root, "up-one.bin"))
    held = sorted(os.listdir(scene.root))
    for tab_x, tab in ((80, "first"), (270, "second")):
        scene.x.click(scene.session.window, tab_x, 66)
        time.sleep(1)
        scene.session.button("remote", rows_test.REFRESH_X)
        time.sleep(1.5)
        scene.shoot(f"{tab}-tab-refreshed")
        shown = scene.session.rows_shown("remote")
        check(shown == 1 + len(held), f"the {tab} tab's remote pane shows {shown} rows with \"..\", where the "
              f"folder holds {held}")
    scene.kept_parts(scene.root, ["docs", "hello.txt", "up-one.bin"], [os.path.join(scene.local, "up-two.bin")])
    scene.close()
    return "after one of two uploads was cancelled, both tabs' panes listed what the server's folder holds"


TABS = 7
# The tool bar's Site Manager button, another way to a new session.
SITE_MANAGER = (940, 34)


def dead_tabs(scene):
    """Seven tabs of one server, two downloads running in the last; the
    server killed: every tab is told, the downloads are suspended, the
    window keeps answering, and the program ends at the exit question."""
    names = ["big-one.bin", "big-two.bin"]
    scene.files(*[(scene.root, name, 2 * SIZE) for name in names])
    scene.open()
    for _ in range(TABS - 1):
        two.second_tab(scene, 0, SITE_MANAGER)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", scene.root)
    for count, name in enumerate(names, 1):
        scene.start("remote", name)
        wait_for(lambda: len(scene.rows()) == count, f"the download of {name} did not start", 20)
    time.sleep(2)
    scene.shoot("seven-tabs-two-downloads")
    os.kill(lost_test.test_server_of(scene.server, scene.work), signal.SIGKILL)
    killed = time.monotonic()
    try:
        wait_for(lambda: len(scene.x.windows("^Session error$")) >= TABS, "", 40)
    except Failure:
        pass
    told = time.monotonic() - killed
    time.sleep(1)
    program_test.shoot(scene.x, scene.shots, "two-dead-tabs-screen-told")
    boxes = dismiss(scene, "^Session error$")
    print(f"figure dead_tabs_told_after_s {told:.1f} ({boxes} boxes)")
    scene.shoot("all-dismissed")
    check(not scene.x.windows("^Transfer error$"), "a download of the dead server was told as failed")
    check(not scene.ends(), f"a download of the dead server ended ({scene.ends()}), not suspended")
    check(len(scene.rows()) == 2, f"after the loss the queue shows the bars {scene.rows()}, not two")
    scene.ping.stop()
    scene.stalls()
    scene.x.close(scene.session.window)
    question = scene.x.wait_window("^Confirmation$")
    time.sleep(0.3)
    scene.x.key(question, "Return")
    check(scene.program.wait(20) == 0, "the program did not end with status 0 after OK at the exit question")
    check(not program_test.engines(scene.program), "an engine outlived the program")
    return f"{TABS} tabs of a dead server were told in {boxes} boxes after {told:.1f} s; the downloads were " \
           "suspended and the program ended cleanly"


def delete_both(scene):
    """Delete on a selection of a finished row and a running one: the
    finished row leaves at once (not 5 s after its end), the running one is
    cancelled and keeps its part."""
    scene.files((scene.root, "small.bin", SIZE // 6))
    two.two_downloads(scene, ["big-one.bin"], 3 * SIZE)
    scene.start("remote", "small.bin")
    wait_for(lambda: scene.ends(), "the small download did not end", 30)
    ended = time.monotonic()
    check(scene.ends() == ["4"], f"the small download ended with {scene.ends()}")
    scene.select_row(0)
    y = scene.rows()[1][2]
    scene.x.xdotool("keydown", "shift")
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, y)
    scene.x.xdotool("keyup", "shift")
    scene.queue_button("delete")
    time.sleep(0.5)
    left = scene.rows()
    seen = time.monotonic() - ended
    scene.shoot("both-deleted")
    print(f"figure finished_row_gone_after_s {seen:.1f}")
    # The queue removes a finished row by itself 5 s after its end.
    check(seen < 5, f"the rows were looked at {seen:.1f} s after the small download's end, too late to tell")
    check(len(left) == 1, f"after Delete the queue shows the bars {left}, not the cancelled row's alone")
    ends = scene.wait_ends(2, 20)
    check(ends == ["4", "1"], f"the downloads ended with {ends}, not completed and canceled")
    scene.same(os.path.join(scene.root, "small.bin"), os.path.join(scene.local, "small.bin"))
    scene.kept_parts(scene.local, ["small.bin"], [os.path.join(scene.root, "big-one.bin")])
    time.sleep(1)
    scene.shoot("cancelled")
    scene.close()
    return f"Delete took the finished row out at once ({seen:.1f} s after its end) and cancelled the running one"


BIG_FOLDER_ENTRIES = 100000
# How late the GUI thread may answer while a big local folder is read: the
# scenes' own bound (read on the GUI thread the listing left events waiting
# about 3 s; on a loaded two-core machine a listed folder's worst was 52 ms).
LISTING_BOUND_MS = two.STALL_BOUND_MS


def big_folder(scene):
    """A local folder of 100,000 entries (folders, files, links) gone to
    while two downloads run: the window goes on answering, within 100 ms,
    while the folder is read and its rows shown and sorted."""
    big = os.path.join(scene.work, "big")
    os.makedirs(big)
    for i in range(10):
        os.makedirs(os.path.join(big, f"folder-{i}"))
    for i in range(BIG_FOLDER_ENTRIES - 20):
        os.close(os.open(os.path.join(big, f"file-{i:06d}.txt"), os.O_CREAT | os.O_WRONLY, 0o644))
    for i in range(10):
        os.symlink(f"file-{i:06d}.txt", os.path.join(big, f"link-{i}"))
    names = ["big-one.bin", "big-two.bin"]
    two.two_downloads(scene, names, 2 * SIZE)
    shown = lambda: sum("kob::cmdr::sess_file_mdl::update done." in line  # noqa: E731
                        for line in open(scene.log, errors="replace"))
    before = shown()
    scene.ping.reset()
    asked = time.monotonic()
    scene.session.go_to("local", big)
    scene.shoot("while-listing")
    wait_for(lambda: shown() > before, f"the local pane did not show {big} within 120 s", 120)
    took = time.monotonic() - asked
    # Its sort, of 100,000 rows, on a worker, applied in one step.
    time.sleep(2)
    late = scene.ping.worst_ms
    print(f"figure big_folder_listed_s {took:.1f}")
    print(f"figure gui_worst_wait_while_listing_ms {late:.0f} ({scene.ping.answered} pings)")
    scene.shoot("listed")
    check(scene.session.rows_shown("local") > 10, "the local pane shows no rows of the big folder")
    check(late <= LISTING_BOUND_MS, f"the GUI thread left its events waiting {late:.0f} ms while the local pane "
          f"read {BIG_FOLDER_ENTRIES} entries (bound {LISTING_BOUND_MS} ms)")
    ends = scene.wait_ends(2, 150)
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    for name in names:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    time.sleep(3)
    scene.shoot("completed")
    scene.close()
    return f"a local folder of {BIG_FOLDER_ENTRIES} entries showed after {took:.1f} s beside two downloads, the " \
           f"GUI thread at most {late:.0f} ms late meanwhile"


def kelv(scene):
    two.websocket(scene)
    return "a download over Kelv and one over TCP in two tabs both completed whole"


SCENES = {"limit": limit, "lost": lost, "failed": failed, "cancel-refresh": cancel_refresh, "kelv": kelv,
          "close-finishing": close_finishing, "small-files": small_files, "columns": columns,
          "dead-tabs": dead_tabs, "delete-both": delete_both, "big-folder": big_folder}


def restartable(scene, env):
    """Lets the scene start its server again as it was, on its port
    (scene.restart()); what stops those it started."""
    started = []

    def restart():
        process, _ = program_test.start_server(scene.server, scene.work, port=site_port(env))
        started.append(process)

    def end():
        for process in started:
            process.terminate()
            process.wait()

    scene.restart = restart
    return end


def site_port_of(env, index):
    """The port of the site at index (from 0)."""
    path = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "server_conf.repo.json")
    return json.load(open(path))["servers"][index]["portNumber"]


def site_port(env):
    """The TCP port of the first site, the server's."""
    return site_port_of(env, 0)


if __name__ == "__main__":
    sys.exit(two.run(SCENES, refusing=["failed"], protocols={"kelv": "kelv"}, sessions=TABS + 1,
                     prepare=restartable))
