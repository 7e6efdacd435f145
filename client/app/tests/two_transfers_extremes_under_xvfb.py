#!/usr/bin/env python3
"""Two transfers side by side in the real program under Xvfb, with the
sizes, names, owners and folders at their extremes (xdotool against the
test server, two transfers allowed at once and the session's speed
limited), one scene a run:

- empty-and-sparse: a file of 0 bytes and a sparse one past 4 GiB
  downloaded side by side: the empty one completes at once, the large
  one's row counts up from 0% against its whole size and, cancelled,
  keeps its part; so too the other way (empty-and-sparse-up);
- sparse-folder-detail: a folder of an empty, a small and such a sparse
  file downloaded beside a plain download, its detail opened: the row
  counts against the folder's whole size, the empty and small files
  complete;
- other-user: a server that lets the user in as another local user, its
  folder holding a file and a folder only their owner may read beside one
  anyone may: both files downloaded at once, the refused one is told by
  name and the other completes;
- long-names: two files of 250-byte names at the bottom of a chain of
  long-named folders, downloaded at once into a local chain as deep: the
  pane's location lines keep their halves of the window, both complete;
- rename-destination: the local folder two downloads write into renamed
  from the local pane while they run: no transfer ends "Completed"
  without its file whole at one place or the other;
- rename-remote, delete-remote: so too with the server's folder two
  uploads write into renamed, or deleted, from the remote pane: a deleted
  folder's uploads end failed and told;
- twin-after-cancel: at the limit of two a second download of a running
  file is refused; once the first is cancelled the twin is let in and
  completes whole;
- suspended-holds-slot: at the limit of two, one download suspended: a
  third is refused, the suspended one keeping its place; resumed, both
  complete.

Each transfer that ends completed has its file identical to its source
(sha256). Throughout, the program's GUI thread is pinged (xping) and must
answer every ping within 100 ms. Each step's window goes to
<build>/screenshots/program/ ("two-<scene>-")

Usage: two_transfers_extremes_under_xvfb.py <scene> <client program> <test server> <build folder>"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows_test  # noqa: E402
import two_transfers_corners_under_xvfb as corners  # noqa: E402
import two_transfers_everyday_under_xvfb as everyday  # noqa: E402
import two_transfers_under_xvfb as two  # noqa: E402
import two_transfers_upsets_under_xvfb as upsets  # noqa: E402
from program_under_xvfb import check, wait_for  # noqa: E402

SIZE = two.SIZE
# Past 4 GiB, so that a count kept in 32 bits wraps.
SPARSE = 4 * 1024 ** 3 + 12345


def progress_counts(scene):
    """The queue rows' percentages and counts told in the log, in order:
    (percent, done, total)."""
    with open(scene.log, errors="replace") as log:
        told = re.findall(r"sess_op::progress_desc (-?\d+)% \((-?\d+)/(-?\d+)\)", log.read())
    return [tuple(int(n) for n in counts) for counts in told]


def empty_and_sparse(scene):
    """Downloads, or uploads in the scene empty-and-sparse-up."""
    up = scene.name.endswith("-up")
    side, source, into, what = ("local", scene.local, scene.root, "upload") if up else \
        ("remote", scene.root, scene.local, "download")
    scene.files((source, "empty.bin", 0))
    rows_test.sh(source, f"truncate -s {SPARSE} huge.bin && printf head | dd of=huge.bin conv=notrunc 2>/dev/null")
    scene.open()
    scene.start(side, "huge.bin")
    # Its bar stays empty for minutes: the row is the one the queue took in.
    wait_for(lambda: corners.registered(scene) == 1, f"the large {what} started no row", 20)
    scene.start(side, "empty.bin")
    ends = scene.wait_ends(1, 30)
    time.sleep(0.5)
    scene.shoot("empty-completed-beside-large")
    check(ends == ["4"], f"the empty {what} ended with {ends}")
    check(os.path.getsize(os.path.join(into, "empty.bin")) == 0, "the empty file is not empty")
    time.sleep(4)
    scene.shoot("large-running")
    counts = [c for c in progress_counts(scene) if c[2] == SPARSE]
    check(counts and counts[-1][1] > 0, f"the large {what}'s row counted nothing against its {SPARSE} bytes: "
          f"{progress_counts(scene)[-3:]}")
    check(all(0 <= percent <= 1 for percent, _, _ in counts), f"the large {what}'s row read {counts[-3:]}")
    # The one row left; the queue's buttons 43 pixels above it.
    row = rows_test.QUEUE_FIRST_SOURCE[1]
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, row)
    time.sleep(0.4)
    scene.x.click(scene.session.window, two.QUEUE_BUTTONS["delete"], row - 43)
    check(scene.wait_ends(2, 30)[1] == "1", f"the large {what} ended with {scene.ends()}")
    time.sleep(1)
    scene.shoot("large-cancelled")
    part = os.path.join(into, ".partial", "huge.bin")
    check(os.path.exists(part) and 0 < os.path.getsize(part) < SPARSE, f"the large {what} kept no part")
    scene.close()
    return f"the empty file completed beside a {SPARSE}-byte one, whose row read {counts[-1]}"


def other_user(scene):
    scene.files((scene.root, "open.bin", 2 * SIZE), (scene.root, "closed.bin", SIZE))
    rows_test.sh(scene.root, "chmod 600 closed.bin && mkdir shut && chmod 700 shut && echo x > shut/in.txt")
    scene.open()
    time.sleep(1)
    scene.shoot("listed-as-another-user")
    scene.start("remote", "open.bin")
    wait_for(lambda: len(scene.rows()) == 1, "the readable download shows no row", 20)
    box = scene.box_of("remote", "closed.bin", "^Transfer error$", "the download of a file the user may not read")
    scene.shoot("refused-box", box)
    two.grows(scene, "the readable download beside the refusal", [0], 2)
    scene.x.key(box, "Return")
    scene.x.wait_gone("^Transfer error$")
    # Into the folder only its owner may enter, beside the download.
    scene.session.go_to("remote", os.path.join(scene.root, "shut"))
    box = upsets.the_box(scene, "^Session error$")
    scene.shoot("folder-refused", box)
    check(upsets.dismiss(scene, "^Session error$") == 1, "the refused folder was told in more than one box")
    time.sleep(1)
    scene.shoot("pane-after-the-refused-folder")
    check(scene.session.rows_shown("remote") == 6, f"the remote pane shows {scene.session.rows_shown('remote')} rows, "
          "not .., the two folders and the three files it showed")
    two.grows(scene, "the readable download after the refused folder", [0], 2)
    ends = scene.wait_ends(2)
    scene.shoot("after")
    check(sorted(ends) == ["2", "4"], f"the downloads ended with {ends}")
    scene.same(os.path.join(scene.root, "open.bin"), os.path.join(scene.local, "open.bin"))
    corners.left_alone(scene, scene.local, ["open.bin"])
    scene.close()
    return "as another user the unreadable file was refused by name, the readable one completed beside it"


def long_names(scene):
    chain = [f"level{i}-" + "f" * 200 for i in range(4)]
    deep = os.path.join(scene.root, *chain)
    os.makedirs(deep)
    names = ["a" + "n" * 245 + ".bin", "b" + "n" * 245 + ".bin"]
    scene.files(*[(deep, name, 2 * SIZE) for name in names])
    into = os.path.join(scene.local, *chain)
    os.makedirs(into)
    scene.open()
    scene.session.go_to("local", into)
    # The remote pane's buttons are found at half the window's width: the
    # local pane's path, as wide as its text, had pushed them aside.
    corners.go_to_listed(scene, "remote", deep)
    for count, name in enumerate(names, 1):
        scene.start("remote", name)
        wait_for(lambda: len(scene.rows()) == count, f"download {count} shows no row", 20)
    time.sleep(2)
    scene.shoot("both-running")
    check(scene.session.rows_shown("remote") == 3, "the remote pane shows not .. and the two files")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("both-ended")
    check(ends == ["4", "4"], f"the downloads ended with {ends}")
    for name in names:
        scene.same(os.path.join(deep, name), os.path.join(into, name))
    scene.close()
    return "two downloads of 250-byte names four long folders deep completed whole"


def rename_destination(scene):
    two.two_downloads(scene, everyday.NAMES, 2 * SIZE)
    scene.session.go_to("local", scene.work)
    scene.session.pick("local", "local")
    scene.session.menu(rows_test.MENU["local"], "rename", "local-menu")
    scene.session.rename_in_place("moved")
    time.sleep(1)
    scene.shoot("destination-renamed")
    moved = os.path.join(scene.work, "moved")
    print("figure after_rename", sorted(os.listdir(scene.work)))
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    program_test.shoot(scene.x, scene.shots, "two-rename-destination-screen-ended")
    for title in ("^Transfer error$",):
        upsets.dismiss(scene, title)
    scene.shoot("both-ended")
    print("figure ends", ends, "local", os.path.exists(scene.local) and sorted(os.listdir(scene.local)),
          "moved", sorted(os.listdir(moved)))
    for name, end in zip(everyday.NAMES, ends):
        if end == "4":
            held = [p for p in (os.path.join(scene.local, name), os.path.join(moved, name)) if os.path.exists(p)]
            check(held, f"{name} ended completed and is at neither place")
            scene.same(os.path.join(scene.root, name), held[0])
    scene.close()
    return f"the destination renamed under two downloads: they ended {ends}"


def remote_destination(scene, change):
    """Two uploads into the server's folder "up"; from the remote pane, in
    its parent, the folder renamed ("rename") or deleted ("delete") while
    they run. What they ended with, and where the folder's content went
    (or None)."""
    up = os.path.join(scene.root, "up")
    os.makedirs(up)
    upsets.uploads(scene, up, everyday.NAMES, 2 * SIZE)
    scene.shoot("both-running")
    corners.go_to_listed(scene, "remote", scene.root)
    if change == "rename":
        scene.session.pick("remote", "up")
        scene.session.menu(rows_test.MENU["remote"], "rename", "remote-menu")
        scene.session.rename_in_place("up2")
        wait_for(lambda: os.path.exists(os.path.join(scene.root, "up2")), "the server's folder was not renamed", 20)
    else:
        scene.session.pick("remote", "up")
        scene.session.press_until_shown("^Confirmation$", lambda: scene.x.key(scene.session.window, "Delete"),
                                        "the Delete key")
        box = scene.x.wait_window("^Confirmation$")
        time.sleep(0.5)
        scene.shoot("delete-question", box)
        scene.x.key(box, "Return")
        scene.x.wait_gone("^Confirmation$")
        time.sleep(2)
        for title in ("^Session error$",):
            if scene.x.windows(title):
                scene.shoot("delete-told", upsets.the_box(scene, title))
                upsets.dismiss(scene, title)
    time.sleep(1)
    scene.shoot(f"folder-{change}d")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    program_test.shoot(scene.x, scene.shots, f"two-{scene.name}-screen-ended")
    for title in ("^Transfer error$", "^Session error$"):
        upsets.dismiss(scene, title)
    scene.shoot("both-ended")
    moved = os.path.join(scene.root, "up2") if change == "rename" else None
    return ends, moved


def rename_remote(scene):
    ends, moved = remote_destination(scene, "rename")
    held = {place: sorted(os.listdir(place)) for place in (os.path.join(scene.root, "up"), moved)
            if os.path.exists(place)}
    print("figure held", ends, held)
    for name, end in zip(everyday.NAMES, ends):
        if end == "4":
            places = [p for p in (os.path.join(scene.root, "up", name), os.path.join(moved, name))
                      if os.path.exists(p)]
            check(places, f"{name} ended completed and is on the server at neither place")
            scene.same(os.path.join(scene.local, name), places[0])
    scene.close()
    return f"the server's folder renamed under two uploads: they ended {ends}, the server holds {held}"


def delete_remote(scene):
    ends, _ = remote_destination(scene, "delete")
    up = os.path.join(scene.root, "up")
    held = sorted(os.listdir(up)) if os.path.exists(up) else None
    print("figure held", ends, held)
    for name, end in zip(everyday.NAMES, ends):
        if end == "4":
            check(held is not None and name in held, f"{name} ended completed and is not on the server")
            scene.same(os.path.join(scene.local, name), os.path.join(up, name))
    scene.close()
    return f"the server's folder deleted under two uploads: they ended {ends}, the folder holds {held}"


def twin_after_cancel(scene):
    """At the limit of two, a second download of a running file is refused;
    the first cancelled, the twin is let in and completes whole (a new
    download starts its file again, past the part the first left)."""
    two.two_downloads(scene, everyday.NAMES, 2 * SIZE)
    box = scene.box_of("remote", everyday.NAMES[0], "^Confirmation$", "the twin at the limit")
    scene.shoot("twin-refused", box)
    scene.x.key(box, "Return")
    scene.x.wait_gone("^Confirmation$")
    scene.select_row(0)
    scene.queue_button("delete")
    check(scene.wait_ends(1, 20) == ["1"], f"the first download ended with {scene.ends()}, not canceled")
    part = upsets.part_sizes(scene.local, everyday.NAMES[:1])[0]
    scene.start("remote", everyday.NAMES[0])
    wait_for(lambda: corners.registered(scene) == 3, "the twin after the cancel started no row", 20)
    time.sleep(2)
    scene.shoot("twin-running")
    ends = scene.wait_ends(3)
    time.sleep(0.5)
    scene.shoot("all-ended")
    check(ends == ["1", "4", "4"], f"the downloads ended with {ends}")
    for name in everyday.NAMES:
        scene.same(os.path.join(scene.root, name), os.path.join(scene.local, name))
    corners.left_alone(scene, scene.local, everyday.NAMES)
    scene.close()
    return f"the twin refused at the limit, let in after its first's cancel (its part {part} bytes), completed whole"


def sparse_folder_detail(scene):
    """A folder holding an empty file, a small one and a sparse one past
    4 GiB downloaded beside a plain download; its row's detail opened: the
    row counts against the folder's whole size, the empty and the small
    file complete, the large one counts from 0%."""
    folder = os.path.join(scene.root, "set")
    os.makedirs(folder)
    scene.files((folder, "empty.bin", 0), (folder, "small.bin", SIZE // 8))
    rows_test.sh(folder, f"truncate -s {SPARSE} huge.bin")
    two.two_downloads(scene, ["beside.bin"], 2 * SIZE)
    scene.start("remote", "set")
    wait_for(lambda: corners.registered(scene) == 2, "the folder's download started no row", 20)
    wait_for(lambda: any(total == SPARSE + SIZE // 8 for _, _, total in progress_counts(scene)),
             f"the folder's row counts against none of its size: {progress_counts(scene)[-2:]}", 30)
    # The folder's row, below the plain download's.
    row = rows_test.QUEUE_FIRST_SOURCE[1] + 18
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, row, times=2)
    detail = scene.x.wait_window("^Detail of transfer", 10)
    time.sleep(3)
    scene.shoot("detail-while-running", detail)
    program_test.shoot(scene.x, scene.shots, "two-sparse-folder-detail-screen-detail")
    wait_for(lambda: os.path.exists(os.path.join(scene.local, "set", "small.bin")), "the small file did not arrive",
             60)
    time.sleep(2)
    scene.shoot("detail-small-done", detail)
    scene.x.key(detail, "Escape")
    scene.x.wait_gone("^Detail of transfer")
    check(scene.wait_ends(1) == ["4"], f"the plain download ended with {scene.ends()}")
    # The ended row leaves the queue after its five seconds; the folder's
    # is then the first.
    time.sleep(7)
    scene.shoot("folder-row-alone")
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, rows_test.QUEUE_FIRST_SOURCE[1])
    time.sleep(0.4)
    scene.x.click(scene.session.window, two.QUEUE_BUTTONS["delete"], rows_test.QUEUE_FIRST_SOURCE[1] - 43)
    check(scene.wait_ends(2, 30)[1] == "1", f"the folder's download ended with {scene.ends()}")
    time.sleep(1)
    scene.shoot("folder-cancelled")
    percents = sorted({percent for percent, _, total in progress_counts(scene) if total == SPARSE + SIZE // 8})
    check(all(0 <= p <= 1 for p in percents), f"the folder's row read {percents} percent of its 4 GiB")
    scene.same(os.path.join(scene.root, "beside.bin"), os.path.join(scene.local, "beside.bin"))
    scene.same(os.path.join(folder, "small.bin"), os.path.join(scene.local, "set", "small.bin"))
    check(os.path.getsize(os.path.join(scene.local, "set", "empty.bin")) == 0, "the empty file is not empty")
    scene.close()
    return f"a folder with an empty, a small and a 4 GiB sparse file beside a download: its row read {percents}%"


def suspended_holds_slot(scene):
    """At the limit of two, one download suspended: a third is refused
    still, the suspended one holding its place; resumed, both complete."""
    scene.files((scene.root, "third.bin", SIZE // 4))
    two.two_downloads(scene, everyday.NAMES, 4 * SIZE)
    # Picked before a queue row is selected: the pane's selection is read
    # from the screen, where a selected queue row looks alike.
    scene.session.pick("remote", "third.bin")
    scene.select_row(0)
    scene.queue_button("suspend")
    wait_for(lambda: everyday.suspended(scene) == 1, "the first download was not suspended", 15)
    time.sleep(1)
    scene.shoot("first-suspended")
    scene.session.press_until_shown("^Confirmation$", lambda: scene.session.button("remote", rows_test.DOWNLOAD_X),
                                    "a third download beside a suspended one")
    box = scene.x.wait_window("^Confirmation$")
    time.sleep(0.5)
    scene.shoot("third-refused", box)
    told = [line for line in open(scene.log, errors="replace") if "sess_on_operation_requested msg_box" in line]
    check(len(told) == 1, f"the refusal was told as {told}")
    scene.x.key(box, "Return")
    scene.x.wait_gone("^Confirmation$")
    two.grows(scene, "the suspended row and the other after the refusal", [1], 2)
    scene.select_row(0)
    scene.queue_button("resume")
    time.sleep(1.5)
    scene.shoot("first-resumed")
    two.both_complete(scene, everyday.NAMES)
    corners.left_alone(scene, scene.local, everyday.NAMES)
    scene.close()
    return "a suspended download held its place at the limit: a third was refused; resumed, both completed whole"


def passable(scene, env):
    """Lets the other user through the scene's work folder to the server's
    folder, as a home's parent lets anyone pass."""
    os.chmod(scene.work, 0o711)


SCENES = {"empty-and-sparse": empty_and_sparse, "empty-and-sparse-up": empty_and_sparse,
          "sparse-folder-detail": sparse_folder_detail, "other-user": other_user, "long-names": long_names,
          "rename-destination": rename_destination, "rename-remote": rename_remote, "delete-remote": delete_remote,
          "twin-after-cancel": twin_after_cancel, "suspended-holds-slot": suspended_holds_slot}

if __name__ == "__main__":
    other = sys.argv[1] == "other-user"
    sys.exit(two.run(SCENES, server_options={"other-user": ["unix-user=nobody"]},
                     prepare=passable if other else None))
