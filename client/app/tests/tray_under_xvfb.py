#!/usr/bin/env python3
"""The tray icon of the real program under Xvfb with a system tray of the
test's own (testsupport/xvfb/xtray.py), used as a person uses it: the
program's icon docks in the tray and shows the program's name as its
tooltip; its menu, opened with the right button, holds "Private Key
Manager...", "Preferences...", a separator and "Exit" while the login
window is shown, and "Site Manager..." in front once the commander window
is; each entry opens its window; a finished upload is told in the icon's
balloon; "Exit" with a session open asks first, and with the login window
shown ends the program with the status 0. Screenshots go to
<build>/screenshots/tray/tray-*.png.

Usage: tray_under_xvfb.py <client program> <test server> <build folder>"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows  # noqa: E402
from program_under_xvfb import check, run_program_test, shoot, wait_for, xdesk  # noqa: E402

TRAY_HOST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testsupport", "xvfb",
                         "xtray.py")
WIDTH = program_test.SCREEN[0]
# The icon's square at the screen's top right corner.
ICON = (WIDTH - 24, 0, 24, 24)


def icon_colours(x, shots, name):
    """How many colours the tray's square shows in a screenshot of the screen."""
    _, _, rows = x.screenshot(os.path.join(shots, name + ".png"))
    left, top, size, _ = ICON
    square = [row[3 * left:3 * (left + size)] for row in rows[top:top + size]]
    return xdesk.distinct_colours(square)


def see_the_tooltip(x, shots):
    """Rests the mouse on the icon until its tooltip shows (its screenshot
    is looked at for the program's name), then moves away."""
    before = set(x.shown())
    x.xdotool("mousemove", str(ICON[0] + 10), str(ICON[1] + 10))
    x.xdotool("mousemove", str(ICON[0] + 12), str(ICON[1] + 12))
    tips = []
    wait_for(lambda: tips.extend(w for w in x.shown() if w not in before) or tips, "the icon shows no tooltip")
    time.sleep(0.3)
    shoot(x, shots, "tray-tooltip", tips[0])
    x.xdotool("mousemove", str(WIDTH // 2), "400")
    wait_for(lambda: not [w for w in x.shown() if w not in before], "the tooltip stays")


def open_tray_menu(x, shots, name):
    """Opens the icon's menu with the right button; the menu window, whose
    screenshot is saved."""
    before = set(x.shown())
    x.xdotool("mousemove", str(ICON[0] + 12), str(ICON[1] + 12))
    x.xdotool("click", "3")
    menus = []
    wait_for(lambda: menus.extend(w for w in x.shown() if w not in before) or menus, "no tray menu opened")
    time.sleep(0.3)
    shoot(x, shots, name, menus[0])
    return menus[0]


def choose(x, menu, downs, title):
    """Picks the menu's entry that many steps down (negative: up from the
    end) and waits for the window of that title."""
    for _ in range(abs(downs)):
        x.key(menu, "Down" if downs > 0 else "Up")
    x.key(menu, "Return")
    return x.wait_window(title)


def upload_and_see_the_balloon(x, work, commander, shots):
    """Uploads one file with the local pane's Upload button; once it has
    arrived, the icon's balloon tells of the finished transfer."""
    local = os.path.join(work, "local")
    os.makedirs(local)
    with open(os.path.join(local, "tray-up.txt"), "w") as f:
        f.write("to the server\n")
    target = os.path.join(work, "root", "tray-up.txt")
    session = rows.Session(x, commander, shots, "tray")
    session.go_to("local", local)
    before = set(x.shown())
    session.pick("local", "tray-up.txt")
    for _ in range(3):
        session.button("local", rows.UPLOAD_X)
        try:
            wait_for(lambda: os.path.exists(target), "", 8)
            break
        except program_test.Failure:
            continue
    wait_for(lambda: os.path.exists(target), "the upload did not arrive", rows.TRANSFER_WAIT)
    balloons = []
    wait_for(lambda: balloons.extend(w for w in x.shown() if w not in before and w != commander) or balloons,
             "no balloon told of the finished transfer", 10)
    time.sleep(0.5)
    shoot(x, shots, "tray-balloon")
    # The balloon sits by the icon, in the screen's top right quarter.
    left, top, width, _ = x.geometry(balloons[0])
    check(left + width > WIDTH // 2 and top < program_test.SCREEN[1] // 2,
          f"the balloon is at {left},{top}, away from the tray icon")


def main():
    client, server, build = sys.argv[1:4]
    shots = os.path.join(build, "screenshots", "tray")
    tray = []

    def desktop(x):
        tray.append(subprocess.Popen([sys.executable, TRAY_HOST, str(WIDTH)], env=x.env(), stdout=subprocess.PIPE,
                                     text=True))
        check(tray[0].stdout.readline().strip() == "ready", "the test's tray did not start")

    def body(x, work, env, program):
        x.wait_window("Login Panel")
        check(tray[0].stdout.readline().startswith("docked "), "the program's icon did not dock in the tray")
        time.sleep(0.5)
        check(icon_colours(x, shots, "tray-icon") > 3, "the tray icon is blank")
        see_the_tooltip(x, shots)

        # With the login window shown: three entries and a separator.
        menu = open_tray_menu(x, shots, "tray-menu-login")
        login_height = x.geometry(menu)[3]
        prefs = choose(x, menu, 2, "^Preferences$")
        time.sleep(0.5)
        shoot(x, shots, "tray-preferences", prefs)
        x.key(prefs, "Escape")
        x.wait_gone("^Preferences$")
        menu = open_tray_menu(x, shots, "tray-menu-login-again")
        keys = choose(x, menu, 1, "Private Key Manager")
        time.sleep(0.5)
        shoot(x, shots, "tray-key-manager", keys)
        x.close(keys)
        x.wait_gone("Private Key Manager")

        # With the commander window shown the site manager is back, first.
        commander = program_test.log_in(x)
        upload_and_see_the_balloon(x, work, commander, shots)
        menu = open_tray_menu(x, shots, "tray-menu-commander")
        check(x.geometry(menu)[3] > login_height, "the commander window's tray menu has no more entries")
        sites = choose(x, menu, 1, "^Site Manager$")
        time.sleep(0.5)
        shoot(x, shots, "tray-site-manager", sites)
        x.close(sites)
        x.wait_gone("^Site Manager$")
        # Exit with a session open asks first; Cancel keeps the session.
        menu = open_tray_menu(x, shots, "tray-menu-exit-commander")
        x.key(menu, "Up", "Return")
        question = x.wait_window("^Confirmation$")
        time.sleep(0.3)
        shoot(x, shots, "tray-exit-question", question)
        x.key(question, "Escape")
        x.wait_gone("^Confirmation$")
        check(commander in x.windows(program_test.COMMANDER), "Cancel did not keep the commander window")
        program_test.end_session(x, commander, shots)

        # Exit, the last entry, ends the program.
        menu = open_tray_menu(x, shots, "tray-menu-exit")
        x.key(menu, "Up", "Return")
        wait_for(lambda: program.poll() is not None, "Exit did not end the program", 20)
        check(program.returncode == 0, f"the program ended with {program.returncode}")
        return "tray menu checked"

    try:
        return run_program_test(client, server, shots, "kob-tray-", body, "tray-failure-screen.png", desktop)
    finally:
        for process in tray:
            process.kill()
            process.wait()


if __name__ == "__main__":
    sys.exit(main())
