"""The bodies of bodies_options.py and bodies_negotiation.py against the
protocol's own examples."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bodies  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


def one(data, code):
    chain, end = bodies.decode_chain(data, 0, code, {code})
    assert end == len(data)
    return chain[0]


def again(body):
    return bodies.encode_chain([body], {body["code"]})[1]


# A transfer record with a 5-byte filter pattern: 32 + 4 + 13 bytes.
FILTER_BODY = h("00 07 00 08 | 01 00 00 00 | 00 02 00 00 00 00 02 00" + "00" * 24 +
                "| 00 00 80 00 | 2B 00 01 02 03 04 00 05 61 62 63 64 65 | 00 00 00 00 00 00 00")
# The backup directory travels before the buffer size.
BACKUP_BODY = h("00 03 00 07 | 01 00 00 00 | 80 00" + "00" * 12 + "40 00 00 00" + "00" * 14 +
                "| 00 03 64 69 72 | 11 22 33 44 55 66 77 88 | 00 00 00")
REMOTE_BODY = h("00 04 00 02 | 4F 00 00 00 | 01 00 00 00 | 00 00 00 00")
OPTION_BODY = h("00 00 00 02 | 89 00 0B B8 0B B9 00 00 00 02 61 62")
SESSION_BODY = h("00 07 00 08 | 00 00 00 08 00 00 00 00 00 00 00 00 | 02" + "AA" * 32 +
                 "| 09 00 0B B8 0B B9 00 00 | 00 00 00 00 00 00 00")
CHANGE_BODY = h("00 01 00 05 | 0A 00 00 00 | 00 C0 00 00 00 03 00 00" + "00" * 20 + "61 62 63 | 00")
class OptionsTest(unittest.TestCase):
    def test_golden_bodies(self):
        body = one(FILTER_BODY, 23)
        record = body["transfer"]
        self.assertEqual((record["flags"], record["strategy"], record["extra_option_flags"]), (2, 0x0200, 0x8000))
        self.assertEqual(record["filter"], {"rule": 0x2B, "reserved": 0, "modifiers": 0x01020304,
                                            "pattern": "6162636465"})
        self.assertEqual((body["units"], body["pad"]), (8, 7))
        record = one(BACKUP_BODY, 23)["transfer"]
        self.assertEqual((record["backup_directory"], record["buffer_size"]), ("646972", 0x1122334455667788))
        self.assertEqual(one(REMOTE_BODY, 23)["remote_operation"]["application_type"], 1)
        change = one(CHANGE_BODY, 23)["change_attributes"]
        self.assertEqual((change["owner_flags"], change["uid_string"], change["gid_string"]), (0xC0, "616263", ""))
        for data in (FILTER_BODY, BACKUP_BODY, REMOTE_BODY, CHANGE_BODY):
            self.assertEqual(again(one(data, 23)), data)

    def test_refusals(self):
        with self.assertRaisesRegex(ValueError, "unknown operation type"):
            one(h("00 00 00 01 02 00 00 00"), 23)
        # The minimum file size announced but not there.
        with self.assertRaises(ValueError):
            one(h("00 00 00 05 01 00 00 00 00 00 00 02" + "00" * 28), 23)
        with self.assertRaisesRegex(ValueError, "without its bit"):
            again({"code": 23, "operation_type": 1, "transfer": {"buffer_size": 1}})


class NegotiationTest(unittest.TestCase):
    def test_golden_bodies(self):
        option = one(OPTION_BODY, 28)
        self.assertEqual((option["flags"], option["port"], option["kelv_port"], option["hostname"]),
                         (0x89, 3000, 3001, "6162"))
        session = one(SESSION_BODY, 2)
        self.assertEqual((session["shift"], len(session["id_encoded"]), session["options"][0]["flags"]),
                         (2, 64, 0x09))
        self.assertEqual(one(h("00 00 00 01 00 00 00 25"), 11)["transformation"], 0x25)
        digest = one(h("00 00 00 01 00 00 07 1F"), 15)
        self.assertEqual((digest["algorithm"], digest["length"]), (7, 31))
        self.assertEqual(one(h("00 00 00 01 00 80 00 40"), 13)["level"], 0x40)
        for data, code in ((OPTION_BODY, 28), (SESSION_BODY, 2)):
            self.assertEqual(again(one(data, code)), data)

    def test_last_option_ends_the_run(self):
        fields = {"code": 2, "flags": 0x08, "id_encoded": "00" * 8,
                  "options": [{"flags": 0x01, "port": 1}, {"flags": 0x11, "port": 2}]}
        data = again(fields)
        self.assertEqual([o["flags"] for o in one(data, 2)["options"]], [0x11, 0x01])
        with self.assertRaises(ValueError):
            again({"code": 2, "flags": 0x08, "id_encoded": "00" * 8})


if __name__ == "__main__":
    unittest.main()
