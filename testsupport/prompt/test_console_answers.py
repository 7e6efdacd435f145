"""The console questions answered through a pseudo-terminal: a line that
begins with "y" or "Y" is yes, anything else, the empty line and the end of
input are no, and each answer is one whole line, so what lies beyond the
characters kept of a long line never answers the next question."""
import re
import unittest

from ptyprobe import EOF_KEY, PROBE, Probe

# (typed line, answer); None types the end of input.
ANSWERS = [
    ("y", "yes"),
    ("yes", "yes"),
    ("yellow", "yes"),
    (" y", "no"),
    ("", "no"),
    # 100 characters: the 99 kept say no, the rest would say yes.
    ("n" * 99 + "y", "no"),
    ("n", "no"),
    # And the other way round.
    ("y" + "n" * 99, "yes"),
    ("y", "yes"),
    (None, "no"),
    # Input stays at its end: the next question does not wait for a line.
    (None, "no"),
]

PROMPTS = {
    "rename": b"Overwrite file : /dst/a.txt ? [yes/no] ",
    "link": b"Replace file as link : /dst/a.txt ? [yes/no] ",
    "overwrite": b"Overwrite a file of /dst/a.txt ? : [yes/no] ",
    "remove": b"Remove write-protected file : /dst/a.txt ? [yes/no] ",
}


@unittest.skipUnless(PROBE, "ZYR_PROMPT_PROBE names no probe")
class ConsoleAnswers(unittest.TestCase):
    def test_each_question_takes_one_whole_line(self):
        for kind, prompt in PROMPTS.items():
            with self.subTest(kind=kind):
                probe = Probe("ask", kind, str(len(ANSWERS)))
                try:
                    for number, (line, expected) in enumerate(ANSWERS, 1):
                        probe.read_until(re.escape(prompt))
                        probe.type(EOF_KEY if line is None else line.encode() + b"\n")
                        answer = probe.read_until(rb"answer (\d+) (yes|no)\r\n")
                        self.assertEqual(int(answer.group(1)), number)
                        self.assertEqual(answer.group(2).decode(), expected, "line %r" % line)
                    self.assertEqual(probe.wait(), 0)
                    self.assertEqual(probe.seen.count(prompt), len(ANSWERS))
                finally:
                    probe.close()


if __name__ == "__main__":
    unittest.main()
