#!/usr/bin/env python3
"""Two transfers side by side in the real program under Xvfb, one of many
small files and one of a large file, or one into a disk that fills
(xdotool against the test server, two transfers allowed at once and the
session's speed limited), one scene a run:

- small-beside-large: a folder of 1,000 files of 1 KiB downloaded beside
  a sparse file of 1 GiB: under the limit both rows count on, each on its
  own; the tab's limit then lifted, both complete whole; so too the other
  way (small-beside-large-up);
- small-suspended: the small files' download suspended beside the large
  one, which goes on, and resumed: its row counts on from where it stood
  to its whole and no further, every file whole; so too the other way
  (small-suspended-up);
- full-destination: a download into a local folder on a small disk that
  fills beside one into a folder with room: the first fails, told in one
  box, the second completes whole.

Throughout, the program's GUI thread is pinged (xping) and must answer
every ping within 100 ms. Each step's window goes to
<build>/screenshots/program/ ("two-<scene>-")

Usage: two_transfers_heavy_under_xvfb.py <scene> <client program> <test server> <build folder>"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session_rows_under_xvfb as rows_test  # noqa: E402
import two_transfers_corners_under_xvfb as corners  # noqa: E402
import two_transfers_extremes_under_xvfb as extremes  # noqa: E402
import two_transfers_under_xvfb as two  # noqa: E402
import two_transfers_upsets_under_xvfb as upsets  # noqa: E402
from program_under_xvfb import check, wait_for  # noqa: E402

SMALL_COUNT, SMALL_SIZE = 1000, 1024
LARGE = 1024 ** 3
# The disk the full-destination scene writes into, smaller than its file.
DISK = 2 * 1024 * 1024


def counts_of(scene, total):
    """The counts the queue's rows told against the total, in order."""
    return [done for _, done, whole in extremes.progress_counts(scene) if whole == total]


def make_small_files(source):
    """The folder "small" of SMALL_COUNT random files under source."""
    small = os.path.join(source, "small")
    os.makedirs(small)
    two.many_files(small, SMALL_COUNT, SMALL_SIZE)
    return small


def both_completed(scene, small, into):
    """Both rows end completed and the small files arrived whole."""
    ends = scene.wait_ends(2, 150)
    time.sleep(1)
    scene.shoot("both-completed")
    check(ends == ["4", "4"], f"the transfers ended with {ends}")
    check(rows_test.tree(small) == rows_test.tree(os.path.join(into, "small")),
          "the small files differ from their sources (find, sha256sum)")


def small_beside_large(scene):
    """Downloads, or uploads in the scene small-beside-large-up."""
    up = scene.name.endswith("-up")
    side, source, into = ("local", scene.local, scene.root) if up else ("remote", scene.root, scene.local)
    small = make_small_files(source)
    rows_test.sh(source, f"truncate -s {LARGE} large.bin && printf head | dd of=large.bin conv=notrunc 2>/dev/null")
    scene.open()
    scene.start(side, "large.bin")
    wait_for(lambda: corners.registered(scene) == 1, "the large transfer started no row", 20)
    scene.start(side, "small")
    wait_for(lambda: corners.registered(scene) == 2, "the small files' transfer started no row", 20)
    time.sleep(2)
    scene.shoot("both-running")
    # Under the limit each row counts on while the other runs.
    small_total = SMALL_COUNT * SMALL_SIZE
    before = (counts_of(scene, LARGE)[-1:] or [0])[0], (counts_of(scene, small_total)[-1:] or [0])[0]
    time.sleep(3)
    after = (counts_of(scene, LARGE)[-1:] or [0])[0], (counts_of(scene, small_total)[-1:] or [0])[0]
    print(f"figure counted_in_3_s {scene.name} large {after[0] - before[0]} small {after[1] - before[1]}")
    check(after[0] > before[0], f"the large row stood still at {before[0]} beside the small files")
    check(after[1] > before[1] or after[1] == small_total,
          f"the small files' row stood still at {before[1]} beside the large one")
    scene.shoot("both-counting")
    # The large row's bar is empty for minutes: the box above the first row.
    upsets.speed_box(scene, None, header=rows_test.QUEUE_FIRST_SOURCE[1] - 43)
    scene.shoot("unlimited")
    both_completed(scene, small, into)
    check(subprocess.run(["cmp", os.path.join(source, "large.bin"), os.path.join(into, "large.bin")]).returncode == 0,
          "the large file differs from its source (cmp)")
    check(counts_of(scene, small_total)[-1] == small_total and counts_of(scene, LARGE)[-1] == LARGE,
          f"the rows ended at {counts_of(scene, small_total)[-1:]} and {counts_of(scene, LARGE)[-1:]}")
    scene.close()
    return f"{SMALL_COUNT} files of {SMALL_SIZE} bytes and one of {LARGE} bytes completed whole side by side"


def small_suspended(scene):
    """The small files' download suspended beside the large one and resumed,
    or their upload in the scene small-suspended-up."""
    side, source, into = ("local", scene.local, scene.root) if scene.name.endswith("-up") else \
        ("remote", scene.root, scene.local)
    small = make_small_files(source)
    rows_test.sh(source, f"truncate -s {LARGE} large.bin")
    small_total = SMALL_COUNT * SMALL_SIZE
    scene.open()
    scene.start(side, "large.bin")
    wait_for(lambda: corners.registered(scene) == 1, "the large transfer started no row", 20)
    scene.start(side, "small")
    wait_for(lambda: (counts_of(scene, small_total)[-1:] or [0])[0] > small_total // 5,
             "the small files' row did not pass a fifth", 30)
    # The second row, the small files'.
    row = rows_test.QUEUE_FIRST_SOURCE[1] + 18
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, row)
    time.sleep(0.4)
    scene.x.click(scene.session.window, two.QUEUE_BUTTONS["suspend"], rows_test.QUEUE_FIRST_SOURCE[1] - 43)
    time.sleep(2)
    scene.shoot("small-suspended")
    held = counts_of(scene, small_total)[-1]
    large = counts_of(scene, LARGE)[-1]
    time.sleep(3)
    check(counts_of(scene, small_total)[-1] == held, f"the suspended row went on from {held} to "
          f"{counts_of(scene, small_total)[-1]}")
    check(counts_of(scene, LARGE)[-1] > large, f"the large row stood still at {large} beside the suspended one")
    scene.shoot("large-beside-suspended")
    scene.x.click(scene.session.window, two.QUEUE_ROW_X, row)
    time.sleep(0.4)
    scene.x.click(scene.session.window, two.QUEUE_BUTTONS["resume"], rows_test.QUEUE_FIRST_SOURCE[1] - 43)
    time.sleep(2)
    scene.shoot("small-resumed")
    upsets.speed_box(scene, None, header=rows_test.QUEUE_FIRST_SOURCE[1] - 43)
    both_completed(scene, small, into)
    told = extremes.progress_counts(scene)
    check(all(0 <= done <= whole and percent <= 100 for percent, done, whole in told),
          f"a row counted past its whole: {[c for c in told if c[1] > c[2] or c[0] > 100][:3]}")
    check(counts_of(scene, small_total)[-1] == small_total, f"the resumed row ended at {counts_of(scene, small_total)[-1]}")
    scene.close()
    return f"the small files' transfer suspended at {held} of {small_total} bytes beside the large one and resumed " \
           "completed whole"


def disk_of(env):
    """The small disk's folder, in the work folder beside the home."""
    return os.path.join(os.path.dirname(env["HOME"]), "disk")


def mount_disk(env):
    """Mounts the small disk before the program starts: the program runs in
    a mount namespace of its own, which sees only what was mounted then."""
    os.makedirs(disk_of(env))
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DISK}", "tmpfs", disk_of(env)], check=True)


def unmount_disk(scene, env):
    """What unmounts the small disk at the scene's end."""
    return lambda: subprocess.run(["umount", "-l", disk_of(env)], check=True)


def full_destination(scene):
    names = ["fills.bin", "fits.bin"]
    scene.files(*[(scene.root, name, two.SIZE) for name in names])
    scene.open()
    disk = disk_of(scene.env)
    scene.session.go_to("local", disk)
    scene.start("remote", names[0])
    scene.session.go_to("local", scene.local)
    scene.start("remote", names[1])
    box = upsets.the_box(scene, "^Transfer error$", 60)
    scene.shoot("full-box", box)
    check(scene.ends() == ["2"], f"the download into the full disk ended with {scene.ends()}, not failed")
    check(upsets.dismiss(scene, "^Transfer error$") == 1, "the full disk was told in more than one box")
    ends = scene.wait_ends(2)
    time.sleep(0.5)
    scene.shoot("failed-beside-completed")
    check(ends == ["2", "4"], f"the downloads ended with {ends}")
    scene.same(os.path.join(scene.root, names[1]), os.path.join(scene.local, names[1]))
    check(not os.path.exists(os.path.join(disk, names[0])), f"the full disk holds {os.listdir(disk)}")
    scene.close()
    return "the download into the full disk failed with one box beside one that completed whole"


SCENES = {"small-beside-large": small_beside_large, "small-beside-large-up": small_beside_large,
          "small-suspended": small_suspended,
          "small-suspended-up": small_suspended, "full-destination": full_destination}

if __name__ == "__main__":
    full = sys.argv[1] == "full-destination"
    sys.exit(two.run(SCENES, prepare=unmount_disk if full else None, before_start=mount_disk if full else None))
