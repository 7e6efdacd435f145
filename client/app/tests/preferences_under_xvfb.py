#!/usr/bin/env python3
"""The preferences dialog and the application diagnostic in the real
program under Xvfb, driven from outside (xdotool): the login window's
Settings menu opens "Preferences", the Transfer Control page is edited with
the keyboard (the language first, which the fresh record lacks) and saved
with Enter, and "preferences.json" is read back by
Python's json with every key of the record; then the Help menu opens the
"Application Diagnostic", which Enter closes. Screenshots go to
<build>/screenshots/preferences/program-*.png.

Usage: preferences_under_xvfb.py <client program> <build folder>"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport", "xvfb"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdesk  # noqa: E402
from program_under_xvfb import SCREEN, Failure, check, fresh_home, shoot  # noqa: E402

# Every key the preferences record writes once the dialog has saved it.
KEYS = [
    "locale", "applicationLog", "sessionLog", "logLevel", "logRolling", "logRollingFileSize", "logRollingBackups",
    "externalCooperationLog", "externalCooperationLogKeepDays", "transferControlConcurrentLimit",
    "transferControlSpeedLimit", "transferControlOverwriteFileWithoutConfirmation", "transferControlCopySymlink",
    "transferControlUseTemporaryFile", "transferControlPartialFileDir", "transferControlFilterIncludeFiles",
    "transferControlFilterExcludeFiles", "transferControlFilterIncludeDirs", "transferControlFilterExcludeDirs",
    "transferControlSkipZyrFile", "fileViewerMaximumFolderFavorites", "fileViewerMaximumFolderHistories",
    "fileViewerLocalFolderFavoritesAndHistoriesCacheManner", "fileViewerLoadSystemInformationForFileTypeOnLocal",
    "fileViewerUseTrashOnLocal", "fileViewerShowHiddenFiles", "fileViewerShowSystemFiles",
    "syncFolderMaximumRunConfFavorites", "syncFolderMaximumRunConfHistories", "advancedKelvOptionsEnableMssConf",
    "advancedKelvOptionsEnableBufferConf", "advancedSessOptionsDisableMultConn", "advancedSessOptionsMcd",
    "advancedFileViewStripedSessionView", "advancedFileViewShowWin32FileOwnerNamesOnRemote",
    "advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote", "advancedRecordTransportStat",
    "speedLimitRegistry",
]


def open_menu_entry(x, window, menu_x, downs):
    """Clicks a menu of the window's menu bar and picks its entry by the
    keyboard."""
    x.click(window, menu_x, 8)
    time.sleep(0.4)
    for _ in range(downs):
        x.key(window, "Down")
    x.key(window, "Return")


def main():
    client, build = sys.argv[1:3]
    shots = os.path.join(build, "screenshots", "preferences")
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="kob-xvfb-prefs-")
    x = xdesk.Xvfb(*SCREEN)
    program = None
    try:
        env = x.env()
        env.update(fresh_home(work, 1))
        path = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "preferences.json")
        program = subprocess.Popen([client], env=env, stdout=open(os.path.join(work, "client.out"), "w"),
                                   stderr=subprocess.STDOUT)
        login = x.wait_window("Login Panel")
        time.sleep(0.5)

        # Settings: "Private Key Manager...", then "Preferences...".
        open_menu_entry(x, login, 78, 2)
        prefs = x.wait_window("^Preferences$")
        time.sleep(0.5)
        shoot(x, shots, "program-preferences", prefs)
        # The category list has the focus; past Save and Cancel comes the
        # page's first control. The stored record names no language, which
        # the Languages page needs before anything can be saved.
        for _ in range(3):
            x.key(prefs, "Tab")
        x.key(prefs, "Home")
        for _ in range(3):
            x.key(prefs, "shift+Tab")
        # Two down is Transfer Control: its run limit, then its initial limit.
        x.key(prefs, "Down", "Down")
        for _ in range(3):
            x.key(prefs, "Tab")
        x.key(prefs, "ctrl+a")
        x.type(prefs, "6")
        x.key(prefs, "Tab")
        x.type(prefs, "3M")
        time.sleep(0.3)
        shoot(x, shots, "program-preferences-transfer-control", prefs)
        x.key(prefs, "Return")
        x.wait_gone("^Preferences$")

        stored = json.load(open(path))
        missing = [k for k in KEYS if k not in stored]
        check(not missing, f"keys missing from preferences.json: {missing}")
        check(stored["transferControlConcurrentLimit"] == 6, f"run limit {stored['transferControlConcurrentLimit']!r}")
        check(stored["transferControlSpeedLimit"] == "3M", f"initial limit {stored['transferControlSpeedLimit']!r}")
        check(stored["logLevel"] == "debug", "a setting no one edited was not kept")
        check(stored["locale"] == "en_US", f"language {stored['locale']!r}")

        # Help: "Application Diagnostic" first.
        open_menu_entry(x, login, 131, 1)
        diagnostic = x.wait_window("^Application Diagnostic$")
        time.sleep(0.5)
        shoot(x, shots, "program-diagnostic", diagnostic)
        _, _, width, height = x.geometry(diagnostic)
        check((width, height) == (500, 300), f"the diagnostic is {width}x{height}")
        x.key(diagnostic, "Return")
        x.wait_gone("^Application Diagnostic$")

        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        print("preferences and diagnostic ran under Xvfb on " + x.display + "; screenshots in " + shots)
        return 0
    except (Failure, AssertionError, OSError, ValueError, KeyError) as failure:
        print("FAILED:", failure)
        try:
            x.screenshot(os.path.join(shots, "program-failure-screen.png"))
        except Exception:
            pass
        for window in x.windows("."):
            print("window shown:", repr(x.name(window)), x.geometry(window))
        if os.path.exists(os.path.join(work, "client.out")):
            print("client output:\n" + open(os.path.join(work, "client.out")).read()[-4000:])
        return 1
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        x.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
