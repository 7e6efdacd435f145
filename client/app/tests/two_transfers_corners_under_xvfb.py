#!/usr/bin/env python3
"""Two transfers side by side in the real program under Xvfb, in the
corners a person runs into (xdotool against the test server, two transfers
allowed at once and the session's speed limited), one scene a run:

- same-name-two-folders: two files of one name from two server folders
  downloaded into one local folder at once: the local file is one of the
  two whole, nothing else is left;
- upload-same-name-two-folders: so too the other way, two local files of
  one name uploaded into one server folder at once;
- same-file-two-tabs: one file downloaded into one local folder from two
  tabs of the same site at once (two engines): the file is whole, nothing
  else is left;
- suspend-other-finishes: one of two downloads suspended while the other
  ends and leaves the queue; the one row left, resumed, completes;
- suspend-both: both rows selected and suspended, both stand still, both
  resumed and completed;
- tab-limit: the first of two tabs' speed box turned down to 100K under
  its download: the second tab's download keeps its own 512K;
- question-other-tab: an upload's overwrite question open in the second
  tab while a download runs in the first: the download goes on;
- drag-during-question: a second file dragged onto the remote pane while
  an upload's overwrite question is open: the question stays the one
  window asking, and after Yes both files are on the server whole;
- preferences-limit: the preferences opened from the queue's speed meter
  while two downloads run, the initial limit changed to 100K: the running
  rows keep their 512K and the next batch starts at 100K;
- delete-source: the file a download reads deleted from the remote pane
  beside another download: the other completes whole;
- navigate-away: both panes moved to other folders while two downloads
  run and back once they ended: the local pane lists both files;
- close-under-question: the window closed while an upload's overwrite
  question waits beside a download: the exit question comes once the
  overwrite question is answered, and Cancel there keeps both going;
- disconnect-both: the session disconnected from its tab's menu under two
  downloads: both rows are suspended with their parts, no error told, and
  resumed after the reconnect both complete;
- overlapping-folders: two folders of one name from two server folders,
  each with a file of its own and one name in both, downloaded at once
  into one local folder: it holds the files of both, each whole;
- second-server-lost: a download in a tab of a second server beside one
  in the first; the second server killed: one box tells it, and the first
  tab's download completes whole.

Each transfer that ends completed has its file identical to its source
(sha256). Throughout, the program's GUI thread is pinged (xping) and must
answer every ping within 100 ms. Each step's window goes to
<build>/screenshots/program/ ("two-<scene>-")

Usage: two_transfers_corners_under_xvfb.py <scene> <client program> <test server> <build folder>"""
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows_test  # noqa: E402
import two_transfers_everyday_under_xvfb as everyday  # noqa: E402
import two_transfers_under_xvfb as two  # noqa: E402
import two_transfers_upsets_under_xvfb as upsets  # noqa: E402
from program_under_xvfb import check, wait_for  # noqa: E402

SIZE = two.SIZE


def left_alone(scene, folder, names):
    """The folder holds the names and nothing else (no partial folder)."""
    held = sorted(os.listdir(folder))
    check(held == sorted(names), f"{folder} holds {held}")


def one_of(scene, path, sources):
    """The file at path is one of the sources whole; which one (index)."""
    digests = [two.digest(source) for source in sources]
    check(os.path.exists(path), f"{path} is missing")
    now = two.digest(path)
    check(now in digests, f"{path} is none of {sources} whole (sha256)")
    return digests.index(now)


def last_ended(scene):
    """Which of the transfers, by the order they were started in (from 0),
    ended last."""
    lines = open(scene.log, errors="replace").read().splitlines()
    started = [line.split("(op=")[1].split(",")[0] for line in lines if "sess_op_q_wdgt::reg_op (op=" in line]
    ended = [line.split("(op=")[1].split(",")[0] for line in lines if "sess_op_q_wdgt::op_on_finished (op=" in line]
    return started.index(ended[-1])


def go_to_listed(scene, side, folder):
    """Goes to the folder and waits until the pane shows its rows: until
    then the pane keeps the rows of the folder before, and a name typed
    picks the file of that one."""
    def shown():
        with open(scene.log, errors="replace") as log:
            return sum(f"sess_file_mdl::sort remote= {'true' if side == 'remote' else 'false'}  dir= {folder}  "
                       in line for line in log)
    before = shown()
    scene.session.go_to(side, folder)
    wait_for(lambda: shown() > before, f"the {side} pane did not show {folder}", 20)


def same_name_two_folders(scene):
    """Two files of one name from two folders of one side sent at once into
    one folder of the other: downloads, or uploads in the scene
    upload-same-name-two-folders."""
    upload = scene.name.startswith("upload-")
    side, into, what = ("local", scene.root, "upload") if upload else ("remote", scene.local, "download")
    folders = [os.path.join(scene.local if upload else scene.root, name) for name in ("a", "b")]
    for folder in folders:
        os.makedirs(folder)
        scene.files((folder, "same.bin", 2 * SIZE))
    scene.open()
    for count, folder in enumerate(folders, 1):
        go_to_listed(scene, side, folder)
        scene.start(side, "same.bin")
        wait_for(lambda: len(scene.rows()) == count, f"the {what} from {folder} did not start", 20)
    time.sleep(1)
    scene.shoot("both-running")
    asked = scene.x.windows("^Confirmation$")
    if asked:
        scene.shoot("asked", asked[-1])
        everyday.answered(scene, asked[-1], "y")
    two.grows(scene, f"two {what}s of one name", [0, 1], 2)
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the {what}s ended with {ends}")
    which = one_of(scene, os.path.join(into, "same.bin"), [os.path.join(f, "same.bin") for f in folders])
    check(which == last_ended(scene), f"{into}/same.bin is {'ab'[which]}'s, not that of the {what} that ended last")
    left_alone(scene, into, (["docs", "hello.txt"] if upload else []) + ["same.bin"])
    scene.close()
    return f"two {what}s of one name into one folder left the file of folder {'ab'[which]} whole " \
           f"({'asked' if asked else 'unasked'})"


def same_file_two_tabs(scene):
    scene.files((scene.root, "twice.bin", 3 * SIZE))
    two.two_downloads(scene, ["twice.bin"], 3 * SIZE)
    two.second_tab(scene, 0)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", scene.root)
    scene.start("remote", "twice.bin")
    time.sleep(1)
    asked = scene.x.windows("^Confirmation$")
    if asked:
        scene.shoot("asked", asked[-1])
        everyday.answered(scene, asked[-1], "y")
    wait_for(lambda: scene.bars(), "the second tab's queue shows no download", 20)
    time.sleep(2)
    scene.shoot("second-tab-downloading")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("second-tab-ended")
    scene.x.click(scene.session.window, *two.FIRST_TAB)
    time.sleep(1)
    scene.shoot("first-tab-ended")
    check(ends == ["4", "4"], f"the two tabs' downloads ended with {ends}")
    scene.same(os.path.join(scene.root, "twice.bin"), os.path.join(scene.local, "twice.bin"))
    left_alone(scene, scene.local, ["twice.bin"])
    scene.close()
    return "one file downloaded from two tabs at once into one folder is whole, nothing else left"


def suspend_other_finishes(scene):
    two.two_downloads(scene, everyday.NAMES, 2 * SIZE)
    scene.select_row(0)
    scene.queue_button("suspend")
    time.sleep(1.5)
    scene.shoot("first-suspended")
    check(scene.wait_ends(1) == ["4"], f"the download beside the suspended one ended with {scene.ends()}")
    # The ended row leaves the queue after its five seconds.
    wait_for(lambda: len(scene.rows()) == 1, f"the ended row stayed: {scene.rows()}", 15)
    time.sleep(0.5)
    scene.shoot("suspended-alone")
    two.grows(scene, "the suspended row alone", [], 2)
    scene.select_row(0)
    scene.queue_button("resume")
    time.sleep(1.5)
    scene.shoot("resumed-alone")
    two.grows(scene, "the resumed row", [0], 2)
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("completed")
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    for name in everyday.NAMES:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    left_alone(scene, scene.local, everyday.NAMES)
    scene.close()
    return "the suspended row, left alone in the queue after the other's end, resumed and completed whole"


def suspend_both(scene):
    two.two_downloads(scene, everyday.NAMES, 2 * SIZE)
    scene.select_row(0)
    everyday.select_also(scene, scene.rows()[1][2])
    scene.queue_button("suspend")
    time.sleep(2)
    scene.shoot("both-suspended")
    two.grows(scene, "both suspended", [], 3)
    scene.queue_button("resume")
    time.sleep(2)
    scene.shoot("both-resumed")
    two.grows(scene, "both resumed", [0, 1], 3)
    two.both_complete(scene, everyday.NAMES)
    left_alone(scene, scene.local, everyday.NAMES)
    scene.close()
    return "both rows suspended together stood still, and resumed together both completed whole"


def tab_limit(scene):
    names = ["first-tab.bin", "second-tab.bin"]
    scene.files((scene.root, names[1], 6 * SIZE))
    two.two_downloads(scene, names[:1], 6 * SIZE)
    two.second_tab(scene, 0)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", scene.root)
    scene.start("remote", names[1])
    wait_for(lambda: scene.bars(), "the second tab's queue shows no download", 20)
    scene.x.click(scene.session.window, *two.FIRST_TAB)
    time.sleep(1)
    # The presets: 100M, 10M, 1M, the preference's 512K, 100K, Unlimited.
    upsets.speed_box(scene, 1)
    scene.shoot("first-tab-at-100K")
    # What was on its way when the limit fell arrives first.
    time.sleep(4)
    grown = everyday.rates(scene, "first_at_100K_second_at_512K",
                           [os.path.join(scene.local, name) for name in names], 6)
    check(0 < grown[0] <= 1.15 * 100 * 1024, f"the first tab took {grown[0]} bytes a second under 100K")
    check(grown[1] > 300 * 1024, f"the second tab's download took only {grown[1]} bytes a second under its 512K")
    upsets.speed_box(scene, None)
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    for name in names:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    scene.close()
    return f"one tab's limit lowered to 100K left the other tab's at 512K ({grown} bytes a second)"


def question_other_tab(scene):
    scene.files((scene.local, "asked.bin", SIZE), (scene.root, "asked.bin", SIZE // 2))
    two.two_downloads(scene, ["big-one.bin"], 3 * SIZE)
    two.second_tab(scene, 0)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", scene.root)
    scene.start("local", "asked.bin")
    box = everyday.question(scene)
    scene.shoot("question-in-the-second-tab", box)
    program_test.shoot(scene.x, scene.shots, "two-question-other-tab-screen-question")
    grown = everyday.rates(scene, "first_tab_beside_the_question",
                           [os.path.join(scene.local, "big-one.bin")], 3)
    check(grown[0] > 0, "the first tab's download stood still while the second tab asked")
    everyday.answered(scene, box, "y")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the transfers ended with {ends}")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.same(os.path.join(scene.local, "asked.bin"), os.path.join(scene.root, "asked.bin"))
    scene.close()
    return f"the first tab's download went on ({grown[0]} bytes a second) while the second tab asked"


def registered(scene):
    """How many transfers the queue has taken in."""
    with open(scene.log, errors="replace") as log:
        return sum("sess_op_q_wdgt::reg_op (op=" in line for line in log)


def drag_during_question(scene):
    """The question holds the window: a drag under it starts nothing, the
    download beside it goes on, and once answered the drag starts the
    second upload."""
    scene.files((scene.local, "asked.bin", SIZE), (scene.root, "asked.bin", SIZE // 2),
                (scene.local, "dragged.bin", SIZE))
    two.two_downloads(scene, ["big-one.bin"], 3 * SIZE)
    scene.session.pick("local", "dragged.bin")
    scene.start("local", "asked.bin")
    box = everyday.question(scene)
    # The drag a person tries from the file picked before the question.
    scene.session.drag("local", "remote")
    time.sleep(1.5)
    program_test.shoot(scene.x, scene.shots, "two-drag-during-question-screen")
    check(len(scene.x.windows("^Confirmation$")) == 1, "the drag under the question opened another question")
    check(registered(scene) == 2, f"under the question the queue holds {registered(scene)} rows, not the download's "
          "and the asking upload's")
    grown = everyday.rates(scene, "download_under_the_question", [os.path.join(scene.local, "big-one.bin")], 2)
    check(grown[0] > 0, "the download stood still under the question")
    everyday.answered(scene, box, "y")
    scene.session.pick("local", "dragged.bin")
    scene.session.drag("local", "remote")
    wait_for(lambda: registered(scene) == 3, "the drag after the answer started no upload", 20)
    time.sleep(1)
    scene.shoot("three-after-the-answer")
    ends = scene.wait_ends(3)
    time.sleep(0.5)
    scene.shoot("all-ended")
    check(ends == ["4", "4", "4"], f"the transfers ended with {ends}")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    for name in ("asked.bin", "dragged.bin"):
        scene.same(os.path.join(scene.local, name), os.path.join(scene.root, name))
    scene.close()
    return "a drag under an open question started nothing while the download went on; after Yes the drag " \
           "uploaded, and all three completed whole"


def preferences_limit(scene):
    names = ["big-one.bin", "big-two.bin"]
    scene.files((scene.root, "next.bin", 3 * SIZE))
    two.two_downloads(scene, names, 3 * SIZE)
    _, _, width, _ = scene.x.geometry(scene.session.window)
    header = min(y for _, _, y in scene.rows()) - 43
    # The speed meter, left of the box.
    scene.x.click(scene.session.window, width - upsets.SPEED_BOX_FROM_RIGHT - 17, header)
    prefs = scene.x.wait_window("^Preferences$")
    time.sleep(0.5)
    scene.shoot("preferences-over-two", prefs)
    grown = everyday.rates(scene, "under_the_preferences", [os.path.join(scene.local, n) for n in names], 3)
    check(all(g > 0 for g in grown), f"a download stood still under the preferences: {grown}")
    for _ in range(4):
        scene.x.key(prefs, "Tab")
    scene.x.key(prefs, "ctrl+a")
    scene.x.type(prefs, "100K")
    time.sleep(0.3)
    scene.shoot("initial-limit-100K", prefs)
    scene.x.key(prefs, "Return")
    scene.x.wait_gone("^Preferences$")
    stored = json.load(open(os.path.join(scene.env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "preferences.json")))
    check(stored["transferControlSpeedLimit"] == "100K",
          f"the initial limit saved is {stored['transferControlSpeedLimit']!r}")
    time.sleep(3)
    grown = everyday.rates(scene, "after_the_preferences", [os.path.join(scene.local, n) for n in names], 4)
    check(sum(grown) > 300 * 1024, f"the running batch slowed to {grown} bytes a second with the new preference")
    scene.shoot("running-batch-after")
    check(scene.wait_ends(2) == ["4", "4"], f"the downloads ended with {scene.ends()}")
    wait_for(lambda: not scene.rows(), "the ended rows stayed", 15)
    time.sleep(1)
    scene.start("remote", "next.bin")
    wait_for(lambda: scene.rows(), "the next batch shows no row", 20)
    time.sleep(3)
    scene.shoot("next-batch")
    grown = everyday.rates(scene, "next_batch", [os.path.join(scene.local, "next.bin")], 5)
    check(0 < grown[0] <= 1.15 * 100 * 1024, f"the next batch took {grown[0]} bytes a second, not the new 100K")
    upsets.speed_box(scene, None)
    check(scene.wait_ends(3)[-1] == "4", f"the next download ended with {scene.ends()}")
    for name in names + ["next.bin"]:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    scene.close()
    return f"the preference's new limit left the running batch alone and started the next at 100K ({grown})"


def delete_source(scene):
    names = ["kept.bin", "deleted.bin"]
    two.two_downloads(scene, names, 3 * SIZE)
    rows_test.sh(scene.root, f"cp kept.bin '{scene.work}/kept-source.bin'")
    scene.shoot("both-running")
    scene.session.pick("remote", "deleted.bin")
    scene.x.key(scene.session.window, "Delete")
    box = scene.x.wait_window("^Confirmation$", 10)
    time.sleep(0.5)
    scene.shoot("delete-question", box)
    scene.x.key(box, "Return")
    wait_for(lambda: not os.path.exists(os.path.join(scene.root, "deleted.bin")), "the remote file was not deleted")
    time.sleep(2)
    scene.shoot("source-deleted")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    program_test.shoot(scene.x, scene.shots, "two-delete-source-screen-ended")
    for title in ("^Transfer error$",):
        upsets.dismiss(scene, title)
    scene.shoot("both-ended")
    check(sorted(ends).count("4") >= 1, f"the downloads ended with {ends}")
    keeping = os.path.join(scene.work, "kept-source.bin")
    scene.same(keeping, os.path.join(scene.local, "kept.bin"))
    scene.close()
    return f"the source of one of two downloads deleted from the remote pane: the downloads ended {ends}"


def navigate_away(scene):
    two.two_downloads(scene, everyday.NAMES, 2 * SIZE)
    scene.session.go_to("local", scene.work)
    scene.session.go_to("remote", os.path.join(scene.root, "docs"))
    scene.shoot("panes-elsewhere")
    two.grows(scene, "with both panes elsewhere", [0, 1], 2)
    scene.wait_ends(2)
    scene.session.go_to("local", scene.local)
    scene.shoot("local-pane-back")
    check(scene.session.rows_shown("local") == 3, f"the local pane shows {scene.session.rows_shown('local')} rows, "
          "not .. and the two files")
    for name in everyday.NAMES:
        scene.session.pick("local", name)
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    scene.close()
    return "both panes moved away under two downloads; back, the local pane lists both files"


def close_under_question(scene):
    scene.files((scene.local, "asked.bin", SIZE), (scene.root, "asked.bin", SIZE // 2))
    two.two_downloads(scene, ["big-one.bin"], 3 * SIZE)
    scene.start("local", "asked.bin")
    box = everyday.question(scene)
    scene.x.close(scene.session.window)
    time.sleep(1.5)
    program_test.shoot(scene.x, scene.shots, "two-close-under-question-screen")
    check(scene.program.poll() is None, "the program ended under the overwrite question")
    questions = scene.x.windows("^Confirmation$")
    check(len(questions) >= 1, "the overwrite question went with the window's close")
    everyday.answered(scene, box, "y")
    exit_question = scene.x.windows("^Confirmation$")
    if exit_question:
        scene.shoot("exit-question", exit_question[-1])
        scene.x.key(exit_question[-1], "Escape")
        scene.x.wait_gone("^Confirmation$")
    time.sleep(1)
    scene.shoot("after-the-questions")
    check(scene.program.poll() is None, "the program ended")
    ends = scene.wait_ends(2)
    check(ends == ["4", "4"], f"the transfers ended with {ends}")
    scene.same(os.path.join(scene.root, "big-one.bin"), os.path.join(scene.local, "big-one.bin"))
    scene.same(os.path.join(scene.local, "asked.bin"), os.path.join(scene.root, "asked.bin"))
    scene.close()
    after = "an exit question came after it" if exit_question else "nothing more was asked"
    return f"the window closed under an overwrite question: {after}; both completed"


def second_server_lost(scene):
    scene.files((scene.root, "first.bin", 3 * SIZE))
    two.two_downloads(scene, ["first.bin"], 3 * SIZE)
    other_root = os.path.join(scene.other_work, "root")
    scene.files((other_root, "second.bin", 3 * SIZE))
    two.second_tab(scene, 1)
    scene.session.go_to("local", scene.local)
    scene.session.go_to("remote", other_root)
    scene.start("remote", "second.bin")
    wait_for(lambda: scene.bars(), "the second tab's queue shows no download", 20)
    time.sleep(2)
    scene.shoot("two-servers")
    os.kill(scene.other_server.pid, signal.SIGKILL)
    scene.other_server.wait()
    box = upsets.the_box(scene, "^Session error$", 40)
    scene.shoot("second-server-lost", box)
    program_test.shoot(scene.x, scene.shots, "two-second-server-lost-screen")
    check(upsets.dismiss(scene, "^Session error$") == 1, "the lost server was told in more than one box")
    grown = everyday.rates(scene, "first_tab_after", [os.path.join(scene.local, "first.bin")], 3)
    check(grown[0] > 0, "the first tab's download stood still after the second server's loss")
    ends = scene.wait_ends(1)
    check(ends == ["4"], f"the first tab's download ended with {ends}")
    scene.same(os.path.join(scene.root, "first.bin"), os.path.join(scene.local, "first.bin"))
    scene.x.click(scene.session.window, *two.FIRST_TAB)
    time.sleep(1)
    scene.shoot("first-tab-completed")
    scene.close()
    return "the second server's loss was told in one box; the first server's download completed whole"


def disconnect_both(scene):
    two.two_downloads(scene, everyday.NAMES, 2 * SIZE)
    scene.shoot("both-running")
    everyday.tab_menu(scene, 0)
    wait_for(lambda: everyday.suspended(scene) == 2, "the disconnect suspended not both rows", 15)
    time.sleep(1)
    scene.shoot("disconnected")
    check(not scene.x.windows("^Session error$"), "the disconnect was told as a session error")
    check(not scene.ends(), f"the disconnect ended a download ({scene.ends()}), not suspended it")
    kept = upsets.part_sizes(scene.local, everyday.NAMES)
    check(all(0 < k < 2 * SIZE for k in kept), f"the parts kept are {kept} bytes")
    everyday.resume_reconnecting(scene, [0, 1])
    two.both_complete(scene, everyday.NAMES)
    left_alone(scene, scene.local, everyday.NAMES)
    scene.close()
    return f"the session disconnected under two downloads suspended both (parts {kept}); resumed after the " \
           "reconnect, both completed whole"


def overlapping_folders(scene):
    """Two folders of one name from two server folders, each with a file of
    its own and one of a name both hold, downloaded at once into one local
    folder: the local folder holds the files of both, each whole."""
    sources = [os.path.join(scene.root, name, "x") for name in ("a", "b")]
    for source, own in zip(sources, ("one.bin", "two.bin")):
        os.makedirs(source)
        scene.files((source, own, 2 * SIZE), (source, "both.bin", SIZE // 2))
    scene.open()
    for source in sources:
        go_to_listed(scene, "remote", os.path.dirname(source))
        scene.start("remote", "x")
    time.sleep(1)
    scene.shoot("both-running")
    # The folder, once the first download has made it, and a file of the
    # name both hold, once the other has put it there, may be asked about.
    asked = 0
    while asked < 3:
        wait_for(lambda: scene.x.windows("^Confirmation$") or len(scene.ends()) >= 2, "the downloads did not end",
                 120)
        if len(scene.ends()) >= 2:
            break
        asked += 1
        box = everyday.question(scene)
        scene.shoot("asked", box)
        everyday.answered(scene, box, "y")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the folder downloads ended with {ends}")
    merged = os.path.join(scene.local, "x")
    left_alone(scene, merged, ["both.bin", "one.bin", "two.bin"])
    scene.same(os.path.join(sources[0], "one.bin"), os.path.join(merged, "one.bin"))
    scene.same(os.path.join(sources[1], "two.bin"), os.path.join(merged, "two.bin"))
    one_of(scene, os.path.join(merged, "both.bin"), [os.path.join(s, "both.bin") for s in sources])
    left_alone(scene, scene.local, ["x"])
    scene.close()
    return f"two folders of one name downloaded at once merged whole into one ({asked} questions)"


# The second server of second-server-lost, started before the program
# (its site must be in the site list the program reads at its start).
SECOND = {}


def with_second_server(env):
    """Adds a site of a second test server, started now in the scene's work
    folder, to the program's sites."""
    work = os.path.join(os.path.dirname(env["HOME"]), "other")
    os.makedirs(work)
    SECOND["process"], port = program_test.start_server(SERVER, work)
    SECOND["work"] = work
    path = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "server_conf.repo.json")
    sites = json.load(open(path))
    sites["servers"].append(dict(sites["servers"][0], id="milestone-site-other", name="Test server other",
                                 portNumber=port))
    json.dump(sites, open(path, "w"))


def second_server(scene, env):
    """Hands the scene its second server; what stops it."""
    scene.other_server, scene.other_work = SECOND["process"], SECOND["work"]

    def end():
        if scene.other_server.poll() is None:
            scene.other_server.terminate()
            scene.other_server.wait()
    return end


SCENES = {"same-name-two-folders": same_name_two_folders, "upload-same-name-two-folders": same_name_two_folders,
          "same-file-two-tabs": same_file_two_tabs, "suspend-other-finishes": suspend_other_finishes,
          "suspend-both": suspend_both, "tab-limit": tab_limit, "question-other-tab": question_other_tab,
          "drag-during-question": drag_during_question, "preferences-limit": preferences_limit,
          "delete-source": delete_source, "navigate-away": navigate_away,
          "close-under-question": close_under_question, "second-server-lost": second_server_lost,
          "disconnect-both": disconnect_both, "overlapping-folders": overlapping_folders}

if __name__ == "__main__":
    SERVER = sys.argv[3]
    lost = sys.argv[1] == "second-server-lost"
    sys.exit(two.run(SCENES, prepare=second_server if lost else None,
                     before_start=with_second_server if lost else None))
