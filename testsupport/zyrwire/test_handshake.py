import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import envelope  # noqa: E402
import zyrwire  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


# One encoding, no bodies: a payload of 4 + 12 + 4 bytes; the length field
# counts the encoding list as 8 bytes, so it says 36 for 32 bytes.
WELCOME_PLAIN = h("13 19 00 80 | 81 00 00 24 | 00 00 00 00"
                  "| 00 00 00 00 | 00 00 00 00 00 00 00 00 00 10 00 00 | 00 01 FD E9")

# Two encodings; challenge (pre-challenge, authentication required), two
# credentials (the first with a digital signature), key exchange.
WELCOME_FULL = h(
    "13 19 00 80 | 81 00 00 64 | 00 00 00 00"
    "| 08 00 00 00 | 00 00 00 00 00 00 00 00 00 00 40 00 | 00 02 FD E9 00 01"
    "| 12 04 00 02 | 01 00 00 01 00 00 00 00 | 00 00 00 00"
    "| 12 00 00 03 | 01 00 00 03 30 82 01 | 01 00 00 00 00 02 00 03 AA BB CC DD EE"
    "| 10 03 00 02 | 00 00 00 05 30 03 02 01 00 | 00 00 00"
    "| 00 00 00 01 | 00 00 00 00")


def welcome(**fields):
    return {"type": 0x01, "flags": 0x80, "welcome": fields}


class WelcomeTest(unittest.TestCase):
    def test_golden_messages(self):
        fields = zyrwire.decode(WELCOME_PLAIN)
        self.assertEqual((fields["length"], fields["structural_length"]), (36, 32))
        w = fields["welcome"]
        self.assertEqual((w["next_body"], w["encodings"], w["bodies"], w["overcount"]), (0, [65001], [], 4))
        self.assertEqual(w["session"], {"kelv_cong_mode": 0, "reserved": 0, "flags": 0,
                                        "buffer_size": 0x100000, "modifiers": []})
        self.assertEqual(zyrwire.encode(fields), WELCOME_PLAIN)

        fields = zyrwire.decode(WELCOME_FULL)
        w = fields["welcome"]
        self.assertEqual((fields["length"], fields["structural_length"], w["overcount"]),
                         (0x64, len(WELCOME_FULL), 2))
        self.assertEqual([(b["code"], b["next"], b["units"], b["pad"]) for b in w["bodies"]],
                         [(8, 18, 2, 4), (18, 18, 3, 0), (18, 16, 2, 3), (16, 0, 1, 0)])
        challenge, signed, plain, _ = w["bodies"]
        self.assertEqual((challenge["flags"], challenge["options"], challenge["challenge"], challenge["realm"]),
                         (1, 1, "", ""))
        self.assertEqual(signed["signature"], {"algorithm": 1, "reserved": 0, "reserved2": 0,
                                               "message": "aabb", "signature": "ccddee"})
        self.assertEqual((plain["encoded"], plain["signature"]), ("3003020100", None))
        self.assertEqual(zyrwire.encode(fields), WELCOME_FULL)

    def test_built_from_fields(self):
        cases = [
            (welcome(session={"buffer_size": 0x100000}, encodings=[65001]), WELCOME_PLAIN),
            (welcome(session={"buffer_size": 0x4000}, encodings=[65001, 1], bodies=[
                {"code": 8, "flags": 1, "options": 1},
                {"code": 18, "flags": 1, "encoded": "308201",
                 "signature": {"algorithm": 1, "message": "aabb", "signature": "ccddee"}},
                {"code": 18, "encoded": "3003020100"},
                {"code": 16}]), WELCOME_FULL),
        ]
        for fields, data in cases:
            with self.subTest(data=data.hex()[:40]):
                self.assertEqual(zyrwire.encode(fields), data)

    def test_round_trips(self):
        cases = [
            welcome(reserved="010203", encodings=[1, 1200, 1201]),
            welcome(session={"kelv_cong_mode": 0x1234, "flags": 0x0C, "buffer_size": 0x0102030405060708,
                             "modifiers": [{"flags": 1, "command": 1, "name": "4142", "value": "43"},
                                           {"flags": 0x40, "command": 3, "error_code": 2, "name": "44"}]},
                    encodings=[]),
            welcome(encodings=[65001], bodies=[{"code": 16}]),
            welcome(encodings=[65001], bodies=[{"code": 8, "flags": 2, "challenge": "00" * 16, "realm": "7a"}]),
            welcome(encodings=[65001] * 4, bodies=[{"code": 18, "encoded": "01" * 1000}] * 3),
            welcome(encodings=[65001], bodies=[{"code": 18, "encoded": "01" * 40000}] * 2 + [{"code": 16}]),
        ]
        for fields in cases:
            with self.subTest(fields=str(fields)[:60]):
                data = zyrwire.encode(fields)
                decoded = zyrwire.decode(data)
                self.assertEqual(zyrwire.encode(decoded), data)
                self.assertEqual(decoded["length"] - decoded["structural_length"], decoded["welcome"]["overcount"])
                want = fields["welcome"]
                self.assertEqual(decoded["welcome"]["encodings"], want["encodings"])
                self.assertEqual([b["code"] for b in decoded["welcome"]["bodies"]],
                                 [b["code"] for b in want.get("bodies", [])])
        self.assertEqual(zyrwire.decode(zyrwire.encode(cases[0]))["welcome"]["reserved"], "010203")
        long_one = zyrwire.decode(zyrwire.encode(cases[5]))
        self.assertEqual(long_one["extensions"][0]["code"], 1)  # jumbo frame
        self.assertEqual(long_one["welcome"]["bodies"][0]["units"], (8 + 40000) // 8)

    def test_inside_a_secure_message(self):
        chan = envelope.make_channel(0x25, bytes(16))
        data = zyrwire.encode({"type": 0x7F, "secure": {"inner": zyrwire.decode(WELCOME_FULL)}}, chan, 0)
        inner = zyrwire.decode(data, chan, 0)["secure"]["inner"]
        self.assertEqual(zyrwire.encode(inner), WELCOME_FULL)

    def test_malformed(self):
        head = "13 19 00 80 | 81 00 00 00 | 00 00 00 00"
        session = "| 00 00 00 00 00 00 00 00 00 00 40 00 | 00 01 FD E9"
        cases = [
            ("fixed head cut", "| 00 00 00"),
            ("session cut", "| 00 00 00 00 | 00 00 00 00 00 00 00 00"),
            ("encodings cut", "| 00 00 00 00 | 00 00 00 00 00 00 00 00 00 00 40 00 | 00 02 FD E9"),
            ("modifier missing", "| 00 00 00 00 | 00 00 00 80 00 00 00 00 00 00 40 00 | 00 01 FD E9"),
            ("modifier cut", "| 00 00 00 00 | 00 00 00 80 00 00 00 00 00 00 40 00 | 40 01 00 00 00 02 00 00"),
            ("byte after", "| 00 00 00 00" + session + "| 00"),
            ("body code 9", "| 09 00 00 00" + session + "| 00 04 00 01 00 00 00 00"),
            ("body code 2", "| 02 00 00 00" + session + "| 00 04 00 01 00 00 00 00"),
            ("body code 17", "| 11 00 00 00" + session + "| 00 04 00 01 00 00 00 00"),
            ("body missing", "| 10 00 00 00" + session),
            ("body cut", "| 10 00 00 00" + session + "| 00 00 00 01 00 00"),
            ("must-understand", "| 10 00 00 00" + session + "| 80 00 00 01 00 00 00 00"),
            ("key exchange of 2 units", "| 10 00 00 00" + session + "| 00 00 00 02" + " 00" * 12),
            ("wrong pad", "| 10 00 00 00" + session + "| 00 01 00 01 00 00 00 00"),
            ("challenge strings past the body",
             "| 08 00 00 00" + session + "| 00 04 00 02 01 00 00 01 00 05 00 00 00 00 00 00"),
            ("non-zero padding", "| 08 00 00 00" + session + "| 00 04 00 02 01 00 00 01 00 00 00 00 00 00 01 00"),
            ("signature cut", "| 12 00 00 00" + session + "| 00 00 00 02 01 00 00 00 01 00 00 00 00 04 00 00"),
            ("chain loops on in an unknown code",
             "| 10 00 00 00" + session + "| 05 00 00 01 00 00 00 00"),
        ]
        for name, payload in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    zyrwire.decode(h(head + payload))

    def test_encode_refuses(self):
        cases = [
            welcome(bodies=[{"code": 9}]),
            welcome(reserved="00"),
            welcome(session={"flags": 0x80}),
            welcome(bodies=[{"code": 18, "flags": 1}]),
            welcome(bodies=[{"code": 16, "reserved": "00"}]),
            welcome(bodies=[{"code": 8, "challenge": "00" * 65530}]),
        ]
        for fields in cases:
            with self.subTest(fields=str(fields)[:60]):
                with self.assertRaises(ValueError):
                    zyrwire.encode(fields)


if __name__ == "__main__":
    unittest.main()
