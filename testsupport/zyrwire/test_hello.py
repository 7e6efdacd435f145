import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zyrwire  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


HEAD = "13 19 00 80 | 82 00 00 %02X | 00 00 00 00"
# Source, modes copy 3 / overwrite 2 / fault action 1, one encoding: a
# 28-byte payload whose length field counts the encoding list as 8 bytes.
HELLO_EMPTY = h(HEAD % 44 + "| 00 01 00 02 0C 21 00 00 00 00 00 05"
                "| 00 00 00 00 00 00 00 00 00 10 00 00 | 00 01 FD E9")

# Every body of a primary channel, in the order they are sent, and one
# environment modifier (PATH=x, overwrite, last): 225 payload bytes, 241 declared.
HELLO_FULL = h(
    HEAD % 241 + "| 06 01 00 02 0C 21 00 00 00 00 00 05"
    "| 00 02 00 88 00 00 00 00 00 10 00 00 | 41 01 00 00 00 04 00 01 50 41 54 48 78 | 00 01 FD E9"
    "| 07 05 00 03 | 01 00 00 00 | 01 00 00 01 61 | 00 00 00 02 62 63 | 00 00 00 00 00"  # source "a", "bc"
    "| 09 00 00 03 | 00 00 00 0A | 00 00 00 01 00 00 00 01 | 60 00 00 00 | 00 00 00 1E"  # no application I/O
    "| 0A 00 00 02 | 01 00 00 00 00 00 00 04 | 75 73 65 72"  # challenge response, plain user name
    "| 0C 05 00 02 | 00 00 00 03 | 25 31 02 | 00 00 00 00 00"  # ciphers
    "| 0E 00 00 01 | 00 80 07 FF"  # compressor: deflate, every level
    "| 11 00 00 01 | 00 02 07 05"  # digests
    "| 11 06 00 03 | 01 07 00 04 00 00 00 03 | AA BB CC DD | EE FF | 00 00 00 00 00 00"  # protected key
    "| 7E 04 00 02 | 02 00 00 00 00 00 00 00 | 00 00 00 00"  # protected data-encryption key, empty
    "| 13 00 00 01 | 90 04 00 00"  # abort
    "| 19 00 00 01 | 40 00 00 18"  # protocol version: second only
    "| 19 06 00 02 | 03 07 00 02 12 34 | 00 00 00 00 00 00"  # attribute 7: u16 0x1234
    "| 00 05 00 02 | 01 01 00 03 7A 79 72 | 00 00 00 00 00")  # attribute 1: "zyr"

# A secondary channel: 16 bytes of encoded session id (shift 1), channel 2,
# 48 bytes of encrypted data and a 32-byte MAC: a 112-byte body.
HELLO_SECONDARY = h(HEAD % 156 + "| 1D 00 00 00 00 00 00 00 00 00 00 00"
                    "| 00 00 00 00 00 00 00 00 00 10 00 00 | 00 01 FD E9"
                    "| 00 04 00 0E | C0 01 00 02 00 30 00 20" + " 11" * 16 + " 22" * 48 + " 33" * 32
                    + "| 00 00 00 00")

FULL_BODIES = [
    {"code": 6, "paths": [{"path": "61"}, {"path": "6263"}]},
    {"code": 7, "number_of_files": 10, "file_length": (1 << 32) + 1,
     "extended": {"flags": 0x60, "time_to_measure": 30}},
    {"code": 9, "flags": 1, "modifier": "75736572"},
    {"code": 10, "ciphers": [0x25, 0x31, 0x02]},
    {"code": 12, "algorithm": 0x80, "levels": 0x07FF},
    {"code": 14, "digests": [7, 5]},
    {"code": 17, "key_format": 1, "key_hash_algorithm": 7, "key_slot": 3, "key": "aabbccdd", "key_hash": "eeff"},
    {"code": 17, "key_format": 2},
    {"code": 126, "reason": 0x9004},
    {"code": 19, "presence": 0x40, "second": 0x18},
    {"code": 25, "type": 3, "id": 7, "value": "1234"},
    {"code": 25, "type": 1, "id": 1, "value": "7a7972"},
]


def scalars(fields):
    """The fields that are not nested lists or objects."""
    return {k: v for k, v in fields.items() if not isinstance(v, (list, dict))}


def hello(**fields):
    fields.setdefault("encodings", [65001])
    return {"type": 0x02, "flags": 0x80, "hello": fields}


def primary(**fields):
    return hello(flags=1, application_type=2, mode_copy=3, mode_overwrite=2, mode_fault_action=1,
                 options=5, **fields)


class HelloTest(unittest.TestCase):
    def test_golden_messages(self):
        fields = zyrwire.decode(HELLO_EMPTY)
        self.assertEqual((fields["name"], fields["length"], fields["structural_length"]), ("HELLO", 44, 40))
        got = fields["hello"]
        self.assertEqual({k: got[k] for k in ("next_body", "flags", "application_type", "mode_copy",
                                              "mode_overwrite", "mode_fault_action", "options", "bodies")},
                         {"next_body": 0, "flags": 1, "application_type": 2, "mode_copy": 3,
                          "mode_overwrite": 2, "mode_fault_action": 1, "options": 5, "bodies": []})
        self.assertEqual(zyrwire.encode(fields), HELLO_EMPTY)

        fields = zyrwire.decode(HELLO_FULL)
        got = fields["hello"]
        self.assertEqual((fields["length"] - fields["structural_length"], got["overcount"]), (4, 4))
        self.assertEqual(got["session"]["modifiers"],
                         [{"flags": 0x41, "command": 1, "error_code": 0, "name": "50415448", "value": "78"}])
        self.assertEqual([(b["code"], b["next"], b["units"], b["pad"]) for b in got["bodies"]],
                         [(6, 7, 3, 5), (7, 9, 3, 0), (9, 10, 2, 0), (10, 12, 2, 5), (12, 14, 1, 0),
                          (14, 17, 1, 0), (17, 17, 3, 6), (17, 126, 2, 4), (126, 19, 1, 0), (19, 25, 1, 0),
                          (25, 25, 2, 6), (25, 0, 2, 5)])
        source, no_io, response, _, _, _, key, empty_key, abort, version, _, _ = got["bodies"]
        self.assertEqual([(p["flags"], p["path"]) for p in source["paths"]], [(1, "61"), (0, "6263")])
        self.assertEqual((no_io["file_length"], no_io["extended"]["time_to_measure"]), ((1 << 32) + 1, 30))
        self.assertEqual((response["flags"], response["response"], response["modifier"]), (1, "", "75736572"))
        self.assertEqual((key["key"], key["key_hash"], empty_key["key"], empty_key["key_hash"]),
                         ("aabbccdd", "eeff", "", ""))
        self.assertEqual((abort["reason"], version["first"], version["second"]), (0x9004, 0, 0x18))
        for body, want in zip(got["bodies"], FULL_BODIES):
            self.assertEqual({k: body[k] for k in scalars(want)}, scalars(want))
        self.assertEqual(zyrwire.encode(fields), HELLO_FULL)

        fields = zyrwire.decode(HELLO_SECONDARY)
        (request,) = fields["hello"]["bodies"]
        self.assertEqual((request["units"], request["pad"], request["shift"], request["channel_index"]),
                         (14, 4, 1, 2))
        self.assertEqual((request["id_encoded"], request["encrypted"], request["mac"]),
                         ("11" * 16, "22" * 48, "33" * 32))
        self.assertEqual(zyrwire.encode(fields), HELLO_SECONDARY)

    def test_built_from_fields(self):
        modifier = {"flags": 0x41, "command": 1, "name": "50415448", "value": "78"}
        cases = [
            (primary(session={"buffer_size": 0x100000}), HELLO_EMPTY),
            (primary(session={"kelv_cong_mode": 2, "flags": 0x08, "buffer_size": 0x100000,
                              "modifiers": [modifier]}, bodies=FULL_BODIES), HELLO_FULL),
            (hello(session={"buffer_size": 0x100000}, bodies=[
                {"code": 29, "flags": 0xC0, "channel_index": 2, "id_encoded": "11" * 16,
                 "encrypted": "22" * 48, "mac": "33" * 32}]), HELLO_SECONDARY),
        ]
        for fields, data in cases:
            with self.subTest(data=data.hex()[:60]):
                self.assertEqual(zyrwire.encode(fields), data)

    def test_round_trips(self):
        cases = [
            hello(mode_copy=63, mode_overwrite=63, mode_fault_action=15, reserved=1, reserved2=0xBEEF,
                  options=0xFFFFFFFF, encodings=[1, 1200]),
            hello(bodies=[{"code": 5, "path": "616263"},
                          {"code": 6, "flags": 0x81, "reserved": 1, "reserved2": 2,
                           "paths": [{"flags": 0x40, "reserved": 3, "path": "00" * 300}, {"path": ""}]}]),
            hello(bodies=[{"code": 6, "flags": 0x80}, {"code": 7, "file_length": 1}]),
            hello(bodies=[{"code": 17, "key": "01" * 256, "key_hash": "02" * 32, "reserved": 9}]),
            hello(bodies=[{"code": 29, "flags": 0xC0, "channel_index": 300, "id_encoded": "05" * 1024,
                           "encrypted": "06" * 300}]),
            hello(bodies=[{"code": 29, "flags": 0x40, "shift": 0xE0, "id_encoded": "07" * 8,
                           "mac_length": 7, "encrypted": "08"}]),
            hello(bodies=[{"code": 9, "flags": 0x82, "response": "09" * 20, "modifier": "0a" * 33},
                          {"code": 25, "type": 5, "id": 2, "value": "00" * 8},
                          {"code": 25, "type": 9, "id": 3, "value": "0b" * 65000},
                          {"code": 25, "type": 2, "value": "ff"},
                          {"code": 126, "reason": 1, "reserved": 2}, {"code": 19, "presence": 0xC0,
                                                                     "first": 0x19, "second": 0x18}]),
            hello(bodies=[{"code": 10, "flags": 0xF0, "flags_extension": 0x0F}, {"code": 14},
                          {"code": 12, "flags": 3, "levels": 1}, {"code": 126}, {"code": 126, "reason": 2}]),
        ]
        for fields in cases:
            with self.subTest(fields=str(fields)[:80]):
                data = zyrwire.encode(fields)
                decoded = zyrwire.decode(data)
                self.assertEqual(zyrwire.encode(decoded), data)
                self.assertEqual(decoded["length"] - decoded["structural_length"], decoded["hello"]["overcount"])
                for want, got in zip(fields["hello"].get("bodies", []), decoded["hello"]["bodies"]):
                    self.assertEqual({k: got[k] for k in scalars(want)}, scalars(want))
        key = zyrwire.decode(zyrwire.encode(cases[3]))["hello"]["bodies"][0]
        self.assertEqual((key["units"], key["pad"], len(key["key_hash"])), (38, 4, 64))
        modes = zyrwire.encode(cases[0])[12 + 4:12 + 6]
        self.assertEqual(modes, b"\xff\xff")
        self.assertEqual(zyrwire.decode(zyrwire.encode(cases[2]))["hello"]["bodies"][0]["units"], 1)

    def test_malformed(self):
        fixed = "| 00 00 00 00 00 00 00 00 00 00 00 00"
        rest = "| 00 00 00 00 00 00 00 00 00 10 00 00 | 00 01 FD E9"

        def first(code):
            return "| %02X" % code + fixed[5:] + rest

        key = "| 11 00 00 02 | 00 00 00 00 00 00 00 00 00 00 00 00"
        cases = [
            ("fixed head cut", fixed[:-3]),
            ("encodings cut", fixed + rest[:-6]),
            ("byte after", fixed + rest + "| 00"),
            ("third key-exchange response", first(17) + key + key + key.replace("| 11", "| 00")),
            ("challenge", first(8) + "| 00 04 00 02 00 00 00 00 00 00 00 00 00 00 00 00"),
            ("code 127", first(127) + "| 00 00 00 01 00 00 00 00"),
            ("code 16", first(16) + "| 00 00 00 01 00 00 00 00"),
            ("compressor level 0x0800", first(12) + "| 00 00 00 01 00 80 08 00"),
            ("compressor algorithm 0x40", first(12) + "| 00 00 00 01 00 40 00 01"),
            ("protocol version of 16 bytes", first(19) + "| 00 00 00 02 80 00 19 00 00 00 00 00 00 00 00 00"),
            ("abort of 16 bytes", first(126) + "| 00 00 00 02 00 01 00 00 00 00 00 00 00 00 00 00"),
            ("u16 attribute of 3 bytes", first(25) + "| 00 05 00 02 03 07 00 03 12 34 56 00 00 00 00 00"),
            ("attribute value past the body", first(25) + "| 00 00 00 01 01 07 00 09"),
            ("no application I/O of 8 bytes", first(7) + "| 00 00 00 01 00 00 00 01"),
            ("no application I/O of 32 bytes", first(7) + "| 00 00 00 04" + " 00" * 28),
            ("key longer than the body", first(17) + "| 00 00 00 02 00 00 00 06 00 00 00 00 01 02 03 04"),
            ("key-exchange response pad 8", first(17) + "| 00 08 00 02" + " 00" * 12),
            ("secondary shift 8", first(29) + "| 00 00 00 02 00 08 00 00 00 00 00 00 00 00 00 00"),
            ("secondary MAC past the body", first(29) + "| 00 00 00 03 80 00 00 00 00 00 00 08" + " 00" * 12),
            ("secondary pad 3", first(29) + "| 00 03 00 03 00 00 00 00 00 00 00 00" + " 00" * 12),
            ("source record past the body", first(6) + "| 00 00 00 02 01 00 00 00 00 00 00 09 00 00 00 00"),
            ("source records run on", first(6) + "| 00 00 00 02 01 00 00 00 01 00 00 00 01 00 00 00"),
            ("source flags with no record", first(6) + "| 00 00 00 01 01 00 00 00"),
            ("destination cut", first(5) + "| 00 00 00 01 00 00 00 05"),
            ("cipher ids past the body", first(10) + "| 00 00 00 01 00 00 00 01"),
            ("digest ids past the body", first(14) + "| 00 00 00 01 00 03 01 02"),
            ("challenge response past the body", first(9) + "| 00 00 00 02 01 00 00 00 00 00 00 05 00 00 00 00"),
            ("non-zero padding", first(14) + "| 00 02 00 01 00 00 01 00"),
            ("must-understand", first(126) + "| 80 00 00 01 00 01 00 00"),
        ]
        for name, payload in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    zyrwire.decode(h(HEAD % 0 + payload))

    def test_encode_refuses(self):
        cases = [
            hello(mode_copy=64),
            hello(mode_fault_action=16),
            hello(session={"buffer_size": 1 << 64}),
            hello(options=1 << 32),
            hello(bodies=[{"code": 8}]),
            hello(bodies=[{"code": 16}]),
            hello(bodies=[{"code": 6, "flags": 1}]),
            hello(bodies=[{"code": 7, "file_length": -1}]),
            hello(bodies=[{"code": 29, "id_encoded": "00" * 12}]),
            hello(bodies=[{"code": 29, "id_encoded": "00" * 2048}]),
            hello(bodies=[{"code": 29, "id_encoded": "00" * 16, "shift": 2}]),
            hello(bodies=[{"code": 29, "id_encoded": "00" * 8, "mac": "01"}]),
            hello(bodies=[{"code": 25, "type": 1, "value": "00" * 65521}]),
            hello(bodies=[{"code": 10, "ciphers": [256]}]),
        ]
        for fields in cases:
            with self.subTest(fields=str(fields)[:80]):
                with self.assertRaises(ValueError):
                    zyrwire.encode(fields)


if __name__ == "__main__":
    unittest.main()
