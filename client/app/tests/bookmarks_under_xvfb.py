#!/usr/bin/env python3
"""Folder favorites in the real program under Xvfb, driven from outside
(xdotool) against the test server: after the login, the remote pane's
"save folder as favorite" button stores the folder shown in the site's
record, the favorites button opens the selector in place of the path, and
the favorites dialog cancelled with Escape leaves the file as it was, while
a favorite deleted and OK pressed is gone from it and the folder entered
is kept in the histories. The files are read by
Python's json. Screenshots go to <build>/screenshots/session.

Usage: bookmarks_under_xvfb.py <client program> <test server> <build folder>"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
from program_under_xvfb import check, client_log, log_in, shoot, wait_for  # noqa: E402


SITE = "milestone-site"
COMMANDER = program_test.COMMANDER

# The remote pane's toolbar buttons, from the pane's left edge (the middle
# of the window) on the toolbar's line: favorites, save as favorite, edit.
TOOLBAR_Y = 98
TO_FAVORITE_X, NEW_FAVORITE_X, EDIT_FAVORITE_X = 199, 313, 338


def remote_bookmark(config, kind="favorites"):
    with open(os.path.join(config, "server_conf.repo.json")) as f:
        site = [s for s in json.load(f)["servers"] if s["id"] == SITE][0]
    return [(e["path"], e.get("countUsed")) for e in site.get("remoteBookmark", {}).get(kind, [])]


def folders_shown(work):
    """How many times the client's log says a pane came to show another
    folder (the window then looks up that folder's favorite)."""
    log = client_log(work)
    if not os.path.exists(log):
        return 0
    with open(log, errors="replace") as f:
        return sum(1 for line in f if "kob::cmdr::cmdr_win::sess_on_ol_bmrk_requested done." in line)


def remote_favorites(config):
    return [path for path, _ in remote_bookmark(config)]


def main():
    client, server, build = sys.argv[1:4]
    shots = os.path.join(build, "screenshots", "session")

    def body(x, work, env, program):
        config = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog")
        commander = log_in(x)
        _, _, width, _ = x.geometry(commander)
        pane = width // 2

        # Until the remote pane has listed its folder there is none to save:
        # the button is pressed again until the favorite is there.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not remote_favorites(config):
            x.click(commander, pane + NEW_FAVORITE_X, TOOLBAR_Y)
            time.sleep(1.0)
        check(len(remote_favorites(config)) == 1, f"not one remote favorite saved: {remote_favorites(config)}")
        folder = remote_favorites(config)[0]
        check(folder.endswith("/root"), f"the favorite is not the folder shown: {folder}")

        # Into "docs" by a double-click: recorded in the histories, and the
        # favorite is offered there. A loaded machine lists it in its own
        # time: the client's log says when the window shows the new folder.
        shown = folders_shown(work)
        x.click(commander, pane + 30, 184, times=2)
        wait_for(lambda: folders_shown(work) > shown, "the double-click on docs showed no folder", 30)
        x.click(commander, pane + TO_FAVORITE_X, TOOLBAR_Y)
        time.sleep(0.5)
        shoot(x, shots, "program-favorites-selector", commander)
        x.key(commander, "Escape")
        time.sleep(0.3)

        before = open(os.path.join(config, "server_conf.repo.json")).read()
        x.click(commander, pane + EDIT_FAVORITE_X, TOOLBAR_Y)
        dialog = x.wait_window("^Favorites & Histories$")
        time.sleep(0.5)
        shoot(x, shots, "program-bookmark-dialog", dialog)
        _, _, dialog_width, dialog_height = x.geometry(dialog)
        # The favorite's delete button, then Escape: nothing is kept.
        x.click(dialog, dialog_width - 26, 60)
        time.sleep(0.3)
        x.key(dialog, "Escape")
        x.wait_gone("^Favorites & Histories$")
        time.sleep(0.3)
        check(open(os.path.join(config, "server_conf.repo.json")).read() == before,
              "the cancelled dialog changed the site record")

        x.click(commander, pane + EDIT_FAVORITE_X, TOOLBAR_Y)
        dialog = x.wait_window("^Favorites & Histories$")
        time.sleep(0.5)
        x.click(dialog, dialog_width - 26, 60)
        time.sleep(0.3)
        shoot(x, shots, "program-bookmark-dialog-deleted", dialog)
        x.click(dialog, dialog_width - 138, dialog_height - 23)
        x.wait_gone("^Favorites & Histories$")
        wait_for(lambda: remote_favorites(config) == [], "the favorite deleted with OK is still in the site record")
        check(remote_bookmark(config, "histories") == [(folder + "/docs", 1)],
              f"the histories saved are not the folder entered: {remote_bookmark(config, 'histories')}")

        program_test.end_session(x, commander, shots)
        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        return "favorites kept and cancelled in the program under Xvfb; screenshots in " + shots

    return program_test.run_program_test(client, server, shots, "kob-xvfb-bm-", body)


if __name__ == "__main__":
    sys.exit(main())
