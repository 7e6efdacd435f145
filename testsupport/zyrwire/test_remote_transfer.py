"""The opening REQUEST of a remote-initiated transfer against the
protocol's own layout of its bodies."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import messages  # noqa: E402
import remote_transfer  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


# A REQUEST inside a terminal session (sequence 7): destination "d", the
# sources "a" and "bc" (the body flagged as holding paths, "a" as followed by
# another), copy mode DIFF, CONFIRM (1 on the wire), SKIP, the
# recursive and no-session-I/O switches, one remote-operation element.
PAYLOAD = h("05 00 00 00"
            "| 06 07 00 02 | 00 00 00 01 64 | 00 00 00 00 00 00 00"
            "| 14 05 00 03 | 01 00 00 00 | 01 00 00 01 61 | 00 00 00 02 62 63 | 00 00 00 00 00"
            "| 41 00 00 01 | 00 4F 00 07"
            "| 16 00 00 01 | 20 11 00 00"
            "| 17 00 00 01 | 02 00 00 40"
            "| 00 04 00 02 | 4F 00 00 00 | 01 00 00 00 | 00 00 00 00")


class RemoteTransferTest(unittest.TestCase):
    def test_the_layout_describes_the_transfer(self):
        t = remote_transfer.describe(messages.decode(messages.TYPE_REQUEST, PAYLOAD))
        self.assertEqual((t["destination"], t["sources"], t["operation"]), ("d", ["a", "bc"], "0x4f/7"))
        self.assertEqual((t["copy"], t["overwrite"], t["fault_action"]), ("DIFF", "CONFIRM", "SKIP"))
        self.assertEqual(t["options"], ["copy_in_recursive", "no_session_io"])
        self.assertEqual(t["application_type"], 1)

    def test_the_description_writes_the_layout(self):
        t = remote_transfer.describe(messages.decode(messages.TYPE_REQUEST, PAYLOAD))
        bodies = remote_transfer.request_bodies(t, sequence=7)
        self.assertEqual(messages.encode(messages.TYPE_REQUEST, {"flags": 0, "bodies": bodies}), PAYLOAD)

    def test_what_the_operation_does_not_know_is_refused(self):
        t = remote_transfer.describe(messages.decode(messages.TYPE_REQUEST, PAYLOAD))
        for change in ({"copy": 5}, {"overwrite": 5}, {"fault_action": 3}):
            bodies = remote_transfer.request_bodies(t)
            for body in bodies:
                if body["code"] == 65:
                    body.update(change)
            with self.assertRaises(ValueError):
                remote_transfer.describe(messages.decode(messages.TYPE_REQUEST, messages.encode(
                    messages.TYPE_REQUEST, {"flags": 0, "bodies": bodies})))
        without = [b for b in remote_transfer.request_bodies(t) if b["code"] != 23]
        with self.assertRaisesRegex(ValueError, "extra options"):
            remote_transfer.describe({"bodies": without})


if __name__ == "__main__":
    unittest.main()
