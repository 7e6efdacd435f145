"""The file messages' payloads against the protocol's own examples: each
example decodes into its fields, and encoding what it decoded gives the same
bytes; malformed payloads are refused."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import filemessages  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


FILE_REQUEST_66 = "01 00 00 00 00 00 0000 0000 0000"  # type 1, nothing else

# (type, payload, checks on the decoded form)
GOLDEN = [
    (0x41, h("4E 00 0000 00000007 | 7E 00 0001 00000003 | 00 00 0001 A001 0000"),
     lambda d: (d["file_sequence"], [b["code"] for b in d["bodies"]], d["bodies"][1]["reason"]) == (7, [78, 126], 0xA001)),
    (0x41, h("00 00 0000 00000001"), lambda d: d["bodies"] == [] and d["next_body"] == 0),
    (0x42, h("44 00 0000 00000000 | 42 00 0001 00000007 | 44 00 0002" + FILE_REQUEST_66 +
             "| 4E 00 0001 00000008 | 42 00 0001 00000001 | 7E 00 0002 02 00 00 00 00 00 0000 0000 0000"
             "| 00 00 0001 0001 0000"),
     lambda d: [[b["code"] for b in e] for e in d["elements"]] == [[68, 66], [68, 78, 66, 126]]),
    (0x42, h("00 00 0000 00000000"), lambda d: d["elements"] == []),
    (0x43, h("49 00 0000 00000005 | 00 05 0002 2F 80 0002 6162 01 0000000000"),
     lambda d: (d["bodies"][0]["path"], d["bodies"][0]["type"]) == ("6162", 1)),
    (0x44, h("44 00 0000 00000000 | 49 00 0001 00000009 | 7E 07 0002 2F 00 0001 78 00000000000000"
             "| 00 00 0001 A003 0000"),
     lambda d: [b["code"] for b in d["elements"][0]] == [68, 73, 126]),
    (0x51, h("48 | 05 0002 00000009 0000000000000100 | 4F 00 0001 00000003 | 00 04 0001 00000000 | AABB 010203"),
     lambda d: (d["digest"], d["data"], d["data_offset"], [b["code"] for b in d["bodies"]]) ==
     ("aabb", "010203", 0x100, [72, 79])),
    (0x51, h("00 | 00 0000 00000001 0000000000000000"), lambda d: d["data"] == "" and d["bodies"] == []),
    (0x52, h("47 00 0000 00000000 | 47 03 0003 00 00 0000 00000001 0000000000000000 61 000000"
             "| 43 03 0003 00 00 0000 00000001 0000000000000001 62 000000 | 00 02 0002 0000000000000002 0000 0000"),
     lambda d: [[b["code"] for b in e] for e in d["elements"]] == [[71], [71, 67]] and
     d["elements"][1][1]["file_size"] == 2),
    (0x53, h("00 | 40 00 00 80 0005 0002 6F6B"), lambda d: (d["text"], d["sequence"]) == ("6f6b", 5)),
    (0x54, h("50 00 0000 00000000 | 50 02 0002 40 00 00 80 0001 0002 6162 0000 | 00 04 0002 00 00 00 00 0002 0000 00000000"),
     lambda d: [e[0]["text"] for e in d["elements"]] == ["6162", ""]),
    (0x61, h("7F 00 0000 00000003 00 | 01 000000000000 0000000000000010 | 4C 00 0001 2003 0000"
             "| 00 00 0002 00000000 0000000000001000"),
     lambda d: (d["response_flags"], d["acknowledgement_sequence"], [b["code"] for b in d["bodies"]]) ==
     (1, 0x10, [127, 76])),
    (0x61, h("00 00 0000 00000003 00 | 01 000000000000 0000000000000000"), lambda d: d["bodies"] == []),
    (0x62, h("44 00 0000 00000000 | 45 00 0001 00000006 | 7F 04 0003 00 02 0000 00000000 0000000000000000 00000000"
             "| 00 00 0001 8001 0000"),
     lambda d: (d["elements"][0][1]["flags"], d["elements"][0][2]["reason"]) == (2, 0x8001)),
    (0x63, h("7F 00 0000 00000004 | 00 00 0001 A001 0000"), lambda d: d["bodies"][0]["reason"] == 0xA001),
    (0x64, h("44 00 0000 00000000 | 4A 00 0001 00000001 | 44 04 0001 00000000 | 4A 00 0001 00000002"
             "| 7F 04 0001 00000000 | 00 00 0001 A001 0000"),
     lambda d: [[b["code"] for b in e] for e in d["elements"]] == [[68, 74], [68, 74, 127]]),
]

REFUSED = [
    (0x42, h("45 00 0000 00000000")),  # first code neither 0 nor 68
    (0x42, h("44 00 0000 00000000 | 57 00 0001 00000007 | 00 00 0002" + FILE_REQUEST_66)),  # 68 then 87
    (0x42, h("44 00 0000 00000000 | 42 00 0001 00000007 | 46 00 0002" + FILE_REQUEST_66 +
             "| 4B 04 0002 00 00 0000 00 00 0000 00000000 | 00 00 0001 80000000")),  # 75 after 70
    (0x42, h("44 00 0000 000000")),  # short fixed part
    (0x62, h("44 00 0000 00000000 | 7F 00 0001 00000006 | 00 00 0001 8001 0000")),  # indicator names 127
    (0x54, h("50 00 0000 00000000 | 45 02 0002 40 00 00 80 0001 0002 6162 0000")),  # block names 69
    (0x53, h("50 | 40 00 00 80 0005 0002 6F6B")),  # a single text block naming a body
    (0x41, h("43 00 0000 00000007 | 00 00 0001 00000003")),  # code 67 in a single file request
    (0x51, h("00 | 05 0004 00000009 0000000000000100 | AABB")),  # digest longer than the payload
]


class FileMessages(unittest.TestCase):
    def test_golden(self):
        for kind, payload, check in GOLDEN:
            with self.subTest(kind=kind, payload=payload.hex()):
                decoded = filemessages.decode(kind, payload)
                self.assertTrue(check(decoded), decoded)
                self.assertEqual(filemessages.encode(kind, decoded), payload)

    def test_refused(self):
        for kind, payload in REFUSED:
            with self.subTest(kind=kind, payload=payload.hex()):
                with self.assertRaises(ValueError):
                    filemessages.decode(kind, payload)


if __name__ == "__main__":
    unittest.main()
