#!/usr/bin/env python3
"""The real program under Xvfb with the Japanese language chosen in its
preferences, against the test server: the login's question about the
unknown server, the overwrite question of a download (answered "No to
All", after which the status bar says the file was kept), the question
before a local file goes to the trash and the box that tells of a session
whose engine went are each titled in Japanese and shown whole within the
screen. Screenshots of each go to <build>/screenshots/program/ ("ja-" and a
step), to be looked at for clipped or missing letters.

Usage: japanese_under_xvfb.py <client program> <test server> <build folder>"""
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_under_xvfb as program_test  # noqa: E402
import session_rows_under_xvfb as rows  # noqa: E402
from program_under_xvfb import Failure, check, log_in, wait_for  # noqa: E402

# The titles in the Japanese translation.
UNKNOWN_SERVER = "不明なサーバーへの接続を続けますか"
CONFIRMATION = "^確認$"
SESSION_ERROR = "^セッションエラー$"
# The client's log line of a transfer's end with the result "done" (a file
# kept by the user's answer).
ENDED_DONE = "op_on_finished (op="


# The panes' "go to any folder" buttons sit further right than in English:
# the first buttons, Upload and Download, are wider in Japanese.
GO_TO_X = {"local": 185, "remote": 186}


def japanese(env):
    preferences = os.path.join(env["XDG_CONFIG_HOME"], "Morvex Selune dialog", "preferences.json")
    with open(preferences) as f:
        chosen = json.load(f)
    chosen["locale"] = "ja_JP"
    with open(preferences, "w") as f:
        json.dump(chosen, f)


def main():
    client, server, build = sys.argv[1:4]
    shots = os.path.join(build, "screenshots", "program")

    def body(x, work, env, program):
        rows.GO_TO_X.update(GO_TO_X)
        session = rows.Session(x, log_in(x, UNKNOWN_SERVER), shots, "ja")
        root = os.path.join(work, "root")
        local = os.path.join(work, "local")
        os.makedirs(local)
        with open(os.path.join(local, "hello.txt"), "w") as f:
            f.write("kept\n")
        session.go_to("local", local)
        session.shoot("session")

        # A download onto a local file of the same name asks first; its
        # buttons, in order Yes, Yes to All, No, No to All and Cancel, none
        # the default, are reached with Tab.
        session.pick("remote", "hello")
        session.press_until_shown(CONFIRMATION, lambda: session.button("remote", rows.DOWNLOAD_X),
                                  "the Download button")
        question = session.dialog(CONFIRMATION, "overwrite-question")
        for _ in range(3):
            x.key(question, "Tab")
        x.key(question, "space")
        x.wait_gone(CONFIRMATION)
        wait_for(lambda: any(ENDED_DONE in line and "result=3)" in line
                             for line in open(program_test.client_log(work), errors="replace")),
                 "the download did not end as done", 30)
        check(open(os.path.join(local, "hello.txt")).read() == "kept\n", "the local file was overwritten")
        check(os.listdir(local) == ["hello.txt"] and not os.path.exists(os.path.join(env["HOME"], "hello.txt")),
              "the download went elsewhere than the folder the pane was sent to")
        # The status bar says so for five seconds.
        time.sleep(0.3)
        session.shoot("not-overwritten")

        # The local file to the trash asks first; Escape keeps it.
        session.press_until_shown(CONFIRMATION, lambda: (session.pick("local", "hello"),
                                                         x.key(session.window, "Delete")), "the Delete key")
        session.answer(CONFIRMATION, "trash-question", keys=("Escape",))
        check(os.path.exists(os.path.join(local, "hello.txt")), "the file went though the question was declined")

        # The session's engine goes: one box says so.
        engine = program_test.engines(program).pop()
        os.kill(int(engine), signal.SIGKILL)
        session.answer(SESSION_ERROR, "session-error")
        program_test.end_session(x, session.window, shots)
        x.close(x.wait_window("Login Panel"))
        check(program.wait(15) == 0, "the program did not end with status 0")
        return "the questions and the box are titled in Japanese; screenshots in " + shots + " (ja-*)"

    return program_test.run_program_test(client, server, shots, "kob-xvfb-ja-", body, before_start=japanese)


if __name__ == "__main__":
    sys.exit(main())
