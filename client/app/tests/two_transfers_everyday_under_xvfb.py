#!/usr/bin/env python3
"""Two transfers side by side in the real program under Xvfb, as a person
walks through them step by step (xdotool against the test server, two
transfers allowed at once and the session's speed limited), one scene a
run:

- overwrite-both: two folder uploads whose files the server has already
  ask whether to overwrite them at once: one question at a time, "Yes to
  all" (its key, "a") in the first, "No to all" ("o") in the other: the
  first folder's files are the local ones, the second's stay the server's;
- overwrite-cancel: so too, Cancel (Escape) in the first, "Yes to all" in
  the other: the first upload is cancelled with the server's files as they
  were, the second's files are the local ones;
- suspend-reconnect: one of two downloads suspended while the other runs to
  its end, the session disconnected from its tab's menu and the suspended
  row resumed: the session connects again and the download goes on from
  its part to its end;
- engine-killed: the session's engine killed under two downloads: one box
  tells it, both rows are suspended, and the queue's Resume starts a new
  engine and both go on from their parts to their ends;
- minimise-detail: the window minimised and restored while two downloads
  run, then the detail of one row opened while the other ends: both rows
  go on, the detail shows its transfer, and both end whole;
- limit-both-ways: the speed box turned down to 100K and up to 1M under
  an upload and a download: each direction follows each limit (the
  partial files' growth), and unlimited both end;
- same-file-both-ways: one file downloaded into the local folder while the
  local file of that name is uploaded over the server's, both overwrites
  answered Yes: each side ends with one of the two files whole, never a
  mix or a part;
- sync-beside-download: a local folder synchronised to the server from
  the File menu's dialog while a download runs: both rows run side by side,
  rsync finds nothing to change between the two folders, and the download
  completes whole;
- three-at-once: a third download beside two is refused with a box that
  names the two working, an upload beside them runs as the third
  transfer, and once one download is cancelled the third download starts:
  every one that was not cancelled completes whole;
- question-engine-killed, question-server-killed: the engine, or the
  server, killed while a folder upload's overwrite question waits beside a
  download: the question goes with its run (where it stayed over the
  suspended row), and after the queue's Resume the session connects again,
  the upload asks again (where the lost run's Cancel was kept and refused
  every later file unasked) and both complete;
- wss-bonded: a download over WebSocket with TLS in one tab beside one
  over TCP in a second, each session on two bonded channels;
- close-first-tab: a download over Kelv in the first tab beside an upload
  over TCP in a second, the first tab closed mid-download: the upload goes
  on to its end, the download keeps its part;
- limit-engine-killed: two downloads lowered to 100K, the engine killed
  under them and both resumed: the new engine keeps the box's 100K.

Each transfer that ends completed has its file identical to its source
(sha256). Throughout, the program's GUI thread is pinged (xping) and must
answer every ping within 100 ms. Each step's window goes to
<build>/screenshots/program/ ("two-<scene>-")

Usage: two_transfers_everyday_under_xvfb.py <scene> <client program> <test server> <build folder>"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lost_engine_under_xvfb as lost_test  # noqa: E402
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows_test  # noqa: E402
import two_transfers_under_xvfb as two  # noqa: E402
import two_transfers_upsets_under_xvfb as upsets  # noqa: E402
from program_under_xvfb import check, wait_for  # noqa: E402

SIZE = two.SIZE
NAMES = ["big-one.bin", "big-two.bin"]
QUEUE_ROW_HEIGHT = 18
# The new files an upload walks before the files it asks about: enough for
# both uploads to run before either asks (the first asked after about
# 1,000 of them were sent).
NEW_FILES = 4500


def tree_digests(folder):
    """The digest of each file of the folder (not of its folders)."""
    return {name: two.digest(os.path.join(folder, name)) for name in sorted(os.listdir(folder))
            if os.path.isfile(os.path.join(folder, name))}


def question(scene, timeout=30):
    """The overwrite question, once it is on the screen."""
    box = scene.x.wait_window("^Confirmation$", timeout)
    time.sleep(0.5)
    return box


def answered(scene, box, key):
    """Answers the question by the key of its button; the box goes."""
    scene.x.key(box, key)
    wait_for(lambda: box not in scene.x.windows("^Confirmation$"), f"the question stayed after {key!r}", 10)


# Each scene's answers in the order the questions come: the key of the
# button, its name, whether the local files then replace the server's, and
# the results the two uploads may end with (sorted).
OVERWRITE_ANSWERS = {"overwrite-both": ([("a", "Yes to all", True), ("o", "No to all", False)],
                                        (["3", "4"], ["4", "4"])),
                     "overwrite-cancel": ([("Escape", "Cancel", False), ("a", "Yes to all", True)], (["1", "4"],))}


def overwrite_both(scene):
    """Both folders exist on the server with other contents but for a
    folder of new files each upload walks first, so that both reach the
    files to ask about while the other runs; the questions come one after
    the other, each answered as the scene's answers say."""
    answers, results = OVERWRITE_ANSWERS[scene.name]
    files = {}
    for folder in ("first", "second"):
        local, remote = os.path.join(scene.local, folder), os.path.join(scene.root, folder)
        os.makedirs(local)
        os.makedirs(remote)
        for name in ("a.bin", "b.bin", "c.bin"):
            scene.files((local, name, SIZE // 3), (remote, name, SIZE // 4))
        new = (tree_digests(local), tree_digests(remote))
        files[folder] = new
        os.makedirs(os.path.join(local, "0-new"))
        two.many_files(os.path.join(local, "0-new"), NEW_FILES, 512)
    scene.open()
    # Each row says "Listing ..." while its walk goes on: no bar yet.
    for folder in ("first", "second"):
        scene.start("local", folder)
    check(not scene.x.windows("^Confirmation$"), "an upload asked about a file of its new folder")
    scene.shoot("both-sending-their-new-files")
    box = question(scene)
    scene.shoot("first-question", box)
    program_test.shoot(scene.x, scene.shots, f"two-{scene.name}-screen-first-question")
    check(len(scene.x.windows("^Confirmation$")) == 1, "the two uploads asked in two boxes at once")
    answered(scene, box, answers[0][0])
    box = question(scene)
    scene.shoot("second-question", box)
    answered(scene, box, answers[1][0])
    time.sleep(1)
    check(not scene.x.windows("^Confirmation$"), f"a question came again after {answers[0][1]} and {answers[1][1]}")
    scene.shoot("both-answered")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    print(f"figure {scene.name}_ends {ends}")
    # Which upload asked first is the engine's: the first answer went to it.
    told = [line for line in open(scene.log, errors="replace") if "op_on_ow_confirm_requested msg_box" in line]
    check(len(told) == 2, f"the uploads asked {len(told)} times, not once each: {told}")
    first = "first" if "/first/" in told[0] else "second"
    for folder, (_, answer, replaced) in zip((first, "second" if first == "first" else "first"), answers):
        if answer != "Cancel":
            check(rows_test.tree(os.path.join(scene.local, folder, "0-new")) ==
                  rows_test.tree(os.path.join(scene.root, folder, "0-new")), f"the server's {folder}/0-new differs")
        check(tree_digests(os.path.join(scene.root, folder)) == files[folder][0 if replaced else 1],
              f"after {answer} the server's {folder} does not hold the {'local' if replaced else 'its own'} files")
    check(sorted(ends) in results, f"the uploads ended with {ends}")
    scene.close()
    return f"two uploads asked one after the other, {first} first; {answers[0][1]} and {answers[1][1]} did what " \
           f"they say ({ends})"


def tab_menu(scene, entry):
    """Chooses the entry (from 0) of the session tab's menu, opened with the
    right button."""
    window = str(scene.session.window)
    scene.x.focus(scene.session.window)
    scene.x.xdotool("mousemove", "--window", window, str(two.FIRST_TAB[0]), str(two.FIRST_TAB[1]))
    scene.x.xdotool("click", "3")
    wait_for(lambda: len(scene.x.shown()) > 1, "the tab's right button opened no menu")
    time.sleep(0.4)
    scene.shoot("tab-menu", [w for w in scene.x.shown() if w != scene.session.window][-1])
    for _ in range(entry + 1):
        scene.x.xdotool("key", "Down")
    scene.x.xdotool("key", "Return")


def select_also(scene, y):
    """Adds the queue's row at y to the selection (a click with shift)."""
    scene.x.xdotool("keydown", "shift")
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, y)
    scene.x.xdotool("keyup", "shift")
    time.sleep(0.4)


def resume_reconnecting(scene, rows):
    """Selects the rows (indexes) and presses Resume: the session connects
    again first."""
    scene.select_row(rows[0])
    for index in rows[1:]:
        select_also(scene, scene.rows()[index][2])
    scene.shoot("selected-for-resume")
    before = two.reconnects(scene)
    scene.queue_button("resume")
    two.wait_reconnected(scene, before)
    time.sleep(2)
    scene.shoot("reconnected")


def suspend_reconnect(scene):
    two.two_downloads(scene, NAMES, 2 * SIZE)
    scene.select_row(0)
    scene.queue_button("suspend")
    time.sleep(1.5)
    scene.shoot("first-suspended")
    two.grows(scene, "with the first suspended", [1])
    ends = scene.wait_ends(1)
    check(ends == ["4"], f"the download beside the suspended one ended with {ends}")
    scene.same(os.path.join(scene.root, NAMES[1]), os.path.join(scene.local, NAMES[1]))
    time.sleep(6)
    scene.shoot("second-ended")
    check(len(scene.rows()) == 1, f"after the second's end the queue shows the bars {scene.rows()}")
    tab_menu(scene, 0)
    time.sleep(2)
    scene.shoot("disconnected")
    check(not scene.x.windows("^Session error$"), "the disconnect was told as a session error")
    check(scene.ends() == ["4"], f"the disconnect ended the suspended download ({scene.ends()})")
    check(len(scene.rows()) == 1, f"after the disconnect the queue shows the bars {scene.rows()}")
    kept = os.path.getsize(os.path.join(scene.local, ".partial", NAMES[0]))
    resume_reconnecting(scene, [0])
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("resumed-completed")
    check(ends == ["4", "4"], f"the resumed download ended with {ends}")
    scene.same(os.path.join(scene.root, NAMES[0]), os.path.join(scene.local, NAMES[0]))
    check(sorted(os.listdir(scene.local)) == NAMES, f"the local folder holds {os.listdir(scene.local)}")
    scene.close()
    return f"the download suspended at {kept} bytes went on after a disconnect and a reconnect, and completed whole"


def engine_killed(scene):
    two.two_downloads(scene, NAMES, 2 * SIZE)
    scene.shoot("both-running")
    engine = lost_test.the_engine(scene.program)
    os.kill(int(engine), signal.SIGKILL)
    box = scene.x.wait_window("^Session error$", 15)
    time.sleep(1)
    scene.shoot("engine-killed-box", box)
    program_test.shoot(scene.x, scene.shots, "two-engine-killed-screen-box")
    check(len(scene.x.windows("^Session error$")) == 1, "the engine's loss was told in more than one box")
    check(not scene.x.windows("^Transfer error$"), "a download of the lost engine was told as failed")
    check(not scene.ends(), f"a download of the lost engine ended ({scene.ends()}), not suspended")
    scene.x.key(box, "Return")
    scene.x.wait_gone("^Session error$")
    time.sleep(1)
    scene.shoot("engine-lost")
    check(len(scene.rows()) == 2, f"after the loss the queue shows the bars {scene.rows()}, not two")
    kept = upsets.part_sizes(scene.local, NAMES)
    check(all(0 < k < 2 * SIZE for k in kept), f"the parts kept are {kept} bytes")
    wait_for(lambda: lost_test.reaped(engine), "the killed engine was not reaped", 15)
    resume_reconnecting(scene, [0, 1])
    check(engine not in program_test.engines(scene.program), "the killed engine is still listed")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("resumed-completed")
    check(ends == ["4", "4"], f"the resumed downloads ended with {ends}")
    for name in NAMES:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    check(sorted(os.listdir(scene.local)) == NAMES, f"the local folder holds {os.listdir(scene.local)}")
    scene.close()
    return f"the engine's loss was told in one box; both rows resumed with a new engine and completed ({kept})"


def minimise_detail(scene):
    """Two folder downloads (a folder's detail lists its files while it
    runs)."""
    folders = ["many-one", "many-two"]
    for folder in folders:
        os.makedirs(os.path.join(scene.root, folder))
        scene.files(*[(os.path.join(scene.root, folder), f"f{i}.bin", SIZE // 4) for i in range(4)])
    scene.open()
    for count, folder in enumerate(folders, 1):
        scene.start("remote", folder)
        wait_for(lambda: len(scene.rows()) == count, f"the download of {folder} did not start", 20)
    time.sleep(2)
    window = str(scene.session.window)
    scene.x.xdotool("windowminimize", window)
    time.sleep(2)
    scene.x.xdotool("windowmap", window)
    scene.x.xdotool("windowactivate", window)
    time.sleep(1.5)
    scene.shoot("restored")
    two.grows(scene, "after the window was restored", [0, 1], 2)
    # The second row's detail, opened by a double click on its Operation.
    y = scene.rows()[1][2]
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, y, times=2)
    detail = scene.x.wait_window("^Detail of transfer", 10)
    time.sleep(0.5)
    scene.shoot("detail-while-running", detail)
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("detail-after-both-ended", detail)
    program_test.shoot(scene.x, scene.shots, "two-minimise-detail-screen-detail")
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    time.sleep(6)
    check(len(scene.rows()) == 1, f"with its detail open an ended row left the queue, or both stayed: {scene.rows()}")
    scene.x.key(detail, "Escape")
    scene.x.wait_gone("^Detail of transfer")
    wait_for(lambda: not scene.rows(), "the row whose detail was shown stayed in the queue after its close", 10)
    scene.shoot("detail-closed")
    for folder in folders:
        check(rows_test.tree(os.path.join(scene.root, folder)) == rows_test.tree(os.path.join(scene.local, folder)),
              f"the downloaded {folder} differs from its source (find, sha256sum)")
    scene.close()
    return "two folder downloads went on through a minimise and a restore and with a row's detail open, and " \
           "completed whole"


def rates(scene, what, paths, seconds):
    """The bytes a second each path (a part, or the file once there) grew
    by over the seconds."""
    def size(path):
        return upsets.part_sizes(os.path.dirname(path), [os.path.basename(path)])[0]
    before, started = [size(p) for p in paths], time.monotonic()
    time.sleep(seconds)
    after, took = [size(p) for p in paths], time.monotonic() - started
    grown = [round((b - a) / took) for a, b in zip(before, after)]
    print(f"figure bytes_a_second {what} {grown}")
    return grown


def limit_both_ways(scene):
    down, up = os.path.join(scene.local, "down.bin"), os.path.join(scene.root, "up.bin")
    scene.files((scene.root, "down.bin", 4 * SIZE), (scene.local, "up.bin", 4 * SIZE))
    scene.open()
    scene.start("remote", "down.bin")
    scene.start("local", "up.bin")
    wait_for(lambda: len(scene.rows()) == 2, "the queue shows no two rows", 20)
    time.sleep(2)
    scene.shoot("both-at-512K")
    # The presets: 100M, 10M, 1M, the preference's 512K, 100K, Unlimited.
    for keys, limit, shot in ((["Down"], 100 * 1024, "100K"), (["Up", "Up"], 1024 * 1024, "1M")):
        upsets.speed_box(scene, None, keys)
        scene.shoot(f"at-{shot}")
        # What was on its way when the limit changed arrives first.
        time.sleep(4)
        grown = rates(scene, shot, [down, up], 6)
        check(all(0 < g <= 1.15 * limit for g in grown), f"at {shot} the download and the upload took {grown} "
              f"bytes a second")
        if limit > 512 * 1024:
            check(all(g > 600 * 1024 for g in grown), f"at {shot} the download and the upload took only {grown} "
                  "bytes a second")
    upsets.speed_box(scene, None)
    scene.shoot("unlimited")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the transfers ended with {ends}")
    scene.same(os.path.join(scene.root, "down.bin"), down)
    scene.same(os.path.join(scene.local, "up.bin"), up)
    scene.close()
    return "an upload and a download each followed the limit lowered to 100K and raised to 1M, and completed whole"


def same_file_both_ways(scene):
    local, remote = os.path.join(scene.local, "same.bin"), os.path.join(scene.root, "same.bin")
    scene.files((scene.local, "same.bin", 2 * SIZE), (scene.root, "same.bin", 2 * SIZE + 1))
    was = {"local": two.digest(local), "remote": two.digest(remote)}
    scene.open()
    for side in ("remote", "local"):
        scene.start(side, "same.bin")
        box = question(scene)
        scene.shoot(f"{side}-question", box)
        answered(scene, box, "y")
    wait_for(lambda: len(scene.rows()) == 2, "the queue shows no two rows", 20)
    time.sleep(1)
    scene.shoot("both-running")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    now = {"local": two.digest(local), "remote": two.digest(remote)}
    print(f"figure same_file_both_ways ends {ends} local {'remote' if now['local'] == was['remote'] else 'local'} "
          f"remote {'local' if now['remote'] == was['local'] else 'remote'}")
    check(ends == ["4", "4"], f"the transfers ended with {ends}")
    for side in now:
        check(now[side] in was.values(), f"the {side} same.bin is neither file whole")
    check(sorted(os.listdir(scene.local)) == ["same.bin"], f"the local folder holds {os.listdir(scene.local)}")
    check(".partial" not in os.listdir(scene.root), "the server's folder keeps a partial folder")
    scene.close()
    return "a file downloaded and uploaded over each other at once left each side one whole file"


def sync_dialog(scene):
    """The synchronisation dialog, from the File menu (its second entry)."""
    scene.x.click(scene.session.window, 20, 9)
    time.sleep(0.3)
    for key in ("Down", "Down", "Return"):
        scene.x.xdotool("key", "--clearmodifiers", key)
        time.sleep(0.1)
    found = scene.x.wait_window("^Synchronization folder on the session of ")
    time.sleep(0.5)
    return found


def sync_beside_download(scene):
    source, target = os.path.join(scene.work, "syncsrc"), os.path.join(scene.root, "syncdst")
    os.makedirs(os.path.join(source, "sub"))
    os.makedirs(target)
    scene.files((source, "a.bin", SIZE // 2), (os.path.join(source, "sub"), "b.bin", SIZE // 3),
                (os.path.join(source, "sub"), "c.bin", 0))
    two.two_downloads(scene, ["big-one.bin"], 2 * SIZE)
    dialog = sync_dialog(scene)
    for row, path in ((85, source), (113, target)):
        scene.x.click(dialog, 330, row)
        scene.x.key(dialog, "ctrl+a")
        scene.x.type(dialog, path)
    scene.shoot("sync-dialog", dialog)
    _, _, width, height = scene.x.geometry(dialog)
    scene.x.click(dialog, width - 138, height - 23)
    scene.x.wait_gone("^Synchronization folder on the session of ")
    wait_for(lambda: len(scene.rows()) == 2, "the synchronisation shows no row beside the download", 20)
    time.sleep(1)
    scene.shoot("sync-beside-download")
    two.grows(scene, "a synchronisation beside a download", [0, 1], 2)
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the synchronisation and the download ended with {ends}")
    judged = rows_test.subprocess.run(["rsync", "-rlptn", "--itemize-changes", source + "/", target + "/"],
                                      capture_output=True, text=True)
    check(judged.returncode == 0 and judged.stdout == "",
          f"rsync finds the synchronised folder different: {judged.stdout}{judged.stderr}")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.close()
    return "a synchronisation beside a download ran side by side; rsync found nothing to change, the download whole"


def three_at_once(scene):
    scene.files((scene.root, "small.bin", SIZE // 4), (scene.local, "up.bin", SIZE))
    two.two_downloads(scene, NAMES, 2 * SIZE)
    box = scene.box_of("remote", "small.bin", "^Confirmation$", "a third download")
    scene.shoot("third-download-refused", box)
    told = [line for line in open(scene.log, errors="replace") if "sess_on_operation_requested msg_box" in line]
    check(len(told) == 1 and "small.bin" not in told[0], f"the refusal was told as {told}")
    scene.x.key(box, "Return")
    scene.x.wait_gone("^Confirmation$")
    check(len(scene.rows()) == 2, f"the refused download shows a row: {scene.rows()}")
    scene.start("local", "up.bin")
    wait_for(lambda: len(scene.rows()) == 3, "the upload beside two downloads shows no row", 20)
    time.sleep(1)
    scene.shoot("three-running")
    two.grows(scene, "an upload beside two downloads", [0, 1, 2], 2)
    scene.select_row(0)
    scene.queue_button("delete")
    check(scene.wait_ends(1, 20) == ["1"], f"the cancelled download ended with {scene.ends()}")
    scene.start("remote", "small.bin")
    time.sleep(1)
    scene.shoot("third-download-after-the-cancel")
    ends = scene.wait_ends(4)
    time.sleep(0.5)
    scene.shoot("all-ended")
    check(ends[0] == "1" and ends[1:] == ["4", "4", "4"], f"the transfers ended with {ends}")
    for name in (NAMES[1], "small.bin"):
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    scene.same(os.path.join(scene.local, "up.bin"), os.path.join(scene.root, "up.bin"))
    scene.kept_parts(scene.local, [NAMES[1], "small.bin", "up.bin"], [os.path.join(scene.root, NAMES[0])])
    scene.close()
    return "a third download was refused beside two, an upload ran beside them, and after a cancel the third " \
           "download completed"


def suspended(scene):
    """How many runs the client has suspended."""
    with open(scene.log, errors="replace") as log:
        return sum("sess_op::on_borted suspended" in line for line in log)


def question_engine_killed(scene):
    """A folder upload's overwrite question waits beside a download when the
    engine, or the server, is killed: the question goes with the run it
    asked for, and the resumed upload asks again, "Yes to all" overwriting
    the files the first run had not judged."""
    up, there = os.path.join(scene.local, "up"), os.path.join(scene.root, "up")
    os.makedirs(up)
    os.makedirs(there)
    for name in ("a.bin", "b.bin", "c.bin"):
        scene.files((up, name, SIZE // 3), (there, name, SIZE // 4))
    was = tree_digests(there)
    two.two_downloads(scene, NAMES[:1], 2 * SIZE)
    scene.start("local", "up")
    box = question(scene)
    scene.shoot("question-beside-download", box)
    server = scene.name == "question-server-killed"
    if server:
        os.kill(lost_test.test_server_of(scene.server, scene.work), signal.SIGKILL)
    else:
        os.kill(int(lost_test.the_engine(scene.program)), signal.SIGKILL)
    lost = scene.x.wait_window("^Session error$", 40)
    time.sleep(1)
    program_test.shoot(scene.x, scene.shots, f"two-{scene.name}-screen-box")
    check(not scene.x.windows("^Confirmation$"), "the overwrite question stayed after its session was lost")
    if server:
        scene.restart()
    scene.x.key(lost, "Return")
    scene.x.wait_gone("^Session error$")
    # The upload's run ended with its server: its row is suspended at once,
    # not "Listing ..." while its question's answer waited behind its
    # shutdown until the engine was given up as not answering (10 s) and
    # killed.
    wait_for(lambda: suspended(scene) == 2, "the rows of the lost session were not both suspended", 5)
    time.sleep(1)
    scene.shoot("session-lost")
    check(not scene.ends(), f"a transfer of the lost session ended ({scene.ends()}), not suspended")
    # The upload's row has no bar: it sent nothing.
    check(len(scene.rows()) == 1, f"after the loss the queue shows the bars {scene.rows()}")
    scene.select_row(0)
    select_also(scene, scene.rows()[0][2] + QUEUE_ROW_HEIGHT)
    scene.shoot("both-selected")
    scene.queue_button("resume")
    # The session connects again, and the resumed upload asks again.
    box = question(scene)
    scene.shoot("asked-again", box)
    answered(scene, box, "a")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the resumed transfers ended with {ends}")
    scene.same(os.path.join(scene.root, NAMES[0]), os.path.join(scene.local, NAMES[0]))
    now, local = tree_digests(there), tree_digests(up)
    for name in now:
        check(now[name] == local[name], f"after \"Yes to all\" the server's up/{name} is not the local file")
    if server:
        check(not any("reap killed the engine" in line for line in open(scene.log, errors="replace")),
              "the lost server's engine was given up as not answering and killed")
    scene.close()
    return f"the session's loss took the overwrite question with it; after the reconnect the upload asked again " \
           f"and both completed (kept: {[n for n in now if now[n] == was[n]]})"


def wss_bonded(scene):
    """A download over WebSocket with TLS in the first tab, one over TCP in
    a second, each session on two bonded channels (the server offers
    two)."""
    two.download_in_a_tcp_tab(scene, "over-wss.bin", 2 * SIZE, 2 * SIZE)
    for site, over in ((0, "WebSocket"), (1, "TCP")):
        port = upsets.site_port_of(scene.env, site)
        held = rows_test.subprocess.run(["ss", "-tnH", "state", "established", f"dst 127.0.0.1:{port}"],
                                        capture_output=True, text=True, check=True).stdout.splitlines()
        check(len(held) == 2, f"the session over {over} holds {len(held)} connections, not two channels: {held}")
    two.both_tabs_complete(scene, "over-wss.bin", "wss-tab")
    return "a download over WebSocket with TLS and one over TCP, each on two bonded channels, both completed whole"


def close_first_tab(scene):
    """A download over Kelv in the first tab, an upload over TCP in a
    second; the first tab closed mid-download from its close button."""
    scene.files((scene.local, "up.bin", 2 * SIZE))
    two.two_downloads(scene, ["over-kelv.bin"], 3 * SIZE)
    two.second_tab(scene, 1)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", os.path.join(scene.root, "docs"))
    scene.start("local", "up.bin")
    wait_for(lambda: scene.bars(), "the TCP tab's queue shows no upload", 20)
    time.sleep(2)
    scene.shoot("upload-in-the-second-tab")
    scene.x.click(scene.session.window, *two.FIRST_TAB)
    time.sleep(1)
    scene.shoot("first-tab-before-its-close")
    scan = os.path.join(scene.shots, f"two-{scene.name}-scan.png")
    cx, cy = program_test.close_button_of_first_tab(scene.x, scene.session.window, scan, 0)
    os.unlink(scan)
    scene.x.click(scene.session.window, cx, cy)
    time.sleep(2)
    scene.shoot("first-tab-closed")
    check(len(program_test.engines(scene.program)) == 1, "the closed tab's engine still runs")
    two.grows(scene, "the second tab's upload after the first tab closed", [0])
    ends = scene.wait_ends(1)
    time.sleep(0.5)
    scene.shoot("upload-completed")
    check(ends == ["4"], f"the second tab's upload ended with {ends}")
    scene.same(os.path.join(scene.local, "up.bin"), os.path.join(scene.root, "docs", "up.bin"))
    scene.kept_parts(scene.local, ["up.bin"], [os.path.join(scene.root, "over-kelv.bin")])
    scene.close()
    return "the first tab closed mid-download (its part kept); the second tab's upload completed whole"


def limit_engine_killed(scene):
    """Two downloads lowered to 100K, the engine killed under them, both
    resumed: the new engine's session keeps the limit the box shows."""
    two.two_downloads(scene, NAMES, 3 * SIZE)
    upsets.speed_box(scene, 1)
    time.sleep(3)
    scene.shoot("both-at-100K")
    os.kill(int(lost_test.the_engine(scene.program)), signal.SIGKILL)
    lost = scene.x.wait_window("^Session error$", 15)
    time.sleep(1)
    scene.x.key(lost, "Return")
    scene.x.wait_gone("^Session error$")
    time.sleep(1)
    resume_reconnecting(scene, [0, 1])
    time.sleep(4)
    paths = [os.path.join(scene.local, name) for name in NAMES]
    grown = rates(scene, "after-the-new-engine-at-100K", paths, 8)
    scene.shoot("resumed-at-100K")
    check(all(g > 0 for g in grown) and sum(grown) <= 1.15 * 100 * 1024,
          f"with the box at 100K the resumed downloads took {grown} bytes a second")
    upsets.speed_box(scene, None)
    ends = scene.wait_ends(2)
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    for name in NAMES:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    scene.close()
    return f"after the engine's loss the resumed downloads kept the box's 100K ({grown}) and completed whole"


SCENES = {"overwrite-both": overwrite_both, "overwrite-cancel": overwrite_both, "suspend-reconnect": suspend_reconnect,
          "engine-killed": engine_killed,
          "minimise-detail": minimise_detail, "limit-both-ways": limit_both_ways,
          "same-file-both-ways": same_file_both_ways, "sync-beside-download": sync_beside_download,
          "three-at-once": three_at_once, "question-engine-killed": question_engine_killed,
          "wss-bonded": wss_bonded, "close-first-tab": close_first_tab,
          "limit-engine-killed": limit_engine_killed, "question-server-killed": question_engine_killed}

if __name__ == "__main__":
    sys.exit(two.run(SCENES, protocols={"wss-bonded": "wss", "close-first-tab": "kelv"},
                     server_options={"wss-bonded": ["channels=2"]}, prepare=upsets.restartable))
