#!/usr/bin/env python3
"""The preferences dialog, the private key manager and the application
diagnostic in the real program under Xvfb, driven from outside (xdotool):
the login window's Settings menu opens the "Private Key Manager", which
Escape closes, and "Preferences", the Transfer Control page is edited with
the keyboard (the language first, which the fresh record lacks) and saved
with Enter, and "preferences.json" is read back by Python's json with every
key of the record; then the Help menu opens the "Application Diagnostic",
which Enter closes. Screenshots go to
<build>/screenshots/preferences/program-*.png.

Usage: preferences_under_xvfb.py <client program> <build folder>"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
from program_under_xvfb import check, run_program_test, shoot, type_password  # noqa: E402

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


def run_session(x, first, before, shots):
    """Connects to the first site, answering the host-key question of the
    first connect and the password question; closes the session window once
    it shows (the picture its tab's close button is found in goes beside
    the scene's others). Returns the height of the connect window before
    the password question."""
    login = x.wait_window("Login Panel")
    x.click(login, 100, 63)
    _, _, width, height = x.geometry(login)
    x.click(login, width * 31 // 100, height - 43)
    if first:
        question = x.wait_window("unknown server")
        time.sleep(0.3)
        before = x.geometry(x.windows(program_test.CONNECT_DIALOG)[-1])[3]
        x.key(question, "Return")
        x.wait_gone("unknown server")
    dialog = x.wait_window(program_test.CONNECT_DIALOG)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and x.geometry(dialog)[3] <= before:
        time.sleep(0.05)
    check(x.geometry(dialog)[3] > before, "the connect window shows no password question")
    time.sleep(0.3)
    type_password(x, dialog)
    commander = x.wait_window(program_test.COMMANDER)
    time.sleep(1.0)
    program_test.end_session(x, commander, shots)
    return before


def key_manager(x, login, shots):
    """Settings: "Private Key Manager..." opens the key manager, which
    Escape closes."""
    open_menu_entry(x, login, 78, 1)
    manager = x.wait_window("^Private Key Manager$")
    time.sleep(0.5)
    shoot(x, shots, "program-key-manager", manager)
    x.key(manager, "Escape")
    x.wait_gone("^Private Key Manager$")


def edit_preferences(x, login, shots):
    """Settings: "Private Key Manager...", then "Preferences...": the
    language set, the session log turned off, the run limit 6 and the
    initial limit 3M, saved with Enter."""
    open_menu_entry(x, login, 78, 2)
    prefs = x.wait_window("^Preferences$")
    time.sleep(0.5)
    shoot(x, shots, "program-preferences", prefs)
    # The category list has the focus; past Save and Cancel comes the page's
    # first control. The stored record names no language, which the
    # Languages page needs before anything can be saved.
    for _ in range(3):
        x.key(prefs, "Tab")
    x.key(prefs, "Home")
    for _ in range(3):
        x.key(prefs, "shift+Tab")
    # One down is Logging: past its level, the two log boxes; the second,
    # the session log, is turned off.
    x.key(prefs, "Down")
    for _ in range(5):
        x.key(prefs, "Tab")
    x.key(prefs, "space")
    time.sleep(0.3)
    shoot(x, shots, "program-preferences-logging", prefs)
    for _ in range(5):
        x.key(prefs, "shift+Tab")
    # One down more is Transfer Control: its run limit, then its initial
    # limit.
    x.key(prefs, "Down")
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


def check_stored(path):
    """preferences.json holds every key, the values edited and the one not
    edited as it was."""
    stored = json.load(open(path))
    missing = [k for k in KEYS if k not in stored]
    check(not missing, f"keys missing from preferences.json: {missing}")
    check(stored["transferControlConcurrentLimit"] == 6, f"run limit {stored['transferControlConcurrentLimit']!r}")
    check(stored["transferControlSpeedLimit"] == "3M", f"initial limit {stored['transferControlSpeedLimit']!r}")
    check(stored["logLevel"] == "debug", "a setting no one edited was not kept")
    check(stored["locale"] == "en_US", f"language {stored['locale']!r}")
    check(stored["sessionLog"] is False, f"session log {stored['sessionLog']!r}")


def diagnostic(x, login, shots):
    """Help: "Application Diagnostic" first, at its size; Enter closes it."""
    open_menu_entry(x, login, 131, 1)
    window = x.wait_window("^Application Diagnostic$")
    time.sleep(0.5)
    shoot(x, shots, "program-diagnostic", window)
    _, _, width, height = x.geometry(window)
    check((width, height) == (500, 300), f"the diagnostic is {width}x{height}")
    x.key(window, "Return")
    x.wait_gone("^Application Diagnostic$")


def main():
    client, server, build = sys.argv[1:4]
    shots = os.path.join(build, "screenshots", "preferences")

    def body(x, work, env, program):
        path = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "preferences.json")
        session_log = os.path.join(env["XDG_DATA_HOME"], "Morvex Selune dialog", "zyr.log")
        login = x.wait_window("Login Panel")
        time.sleep(0.5)

        # The stored preferences say nothing of the session log: it is on.
        before = run_session(x, True, 0, shots)
        check(os.path.exists(session_log), "the first session wrote no session log")
        os.unlink(session_log)

        key_manager(x, login, shots)
        edit_preferences(x, login, shots)
        check_stored(path)

        # A new session takes the new values: no session log now.
        run_session(x, False, before, shots)
        check(not os.path.exists(session_log), "the session after the change still wrote a session log")

        diagnostic(x, login, shots)
        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        return "preferences and diagnostic ran under Xvfb on " + x.display + "; screenshots in " + shots

    return run_program_test(client, server, shots, "kob-xvfb-prefs-", body)


if __name__ == "__main__":
    sys.exit(main())
