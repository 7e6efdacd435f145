import json
import os
import random
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zyrwire  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


def ext(code, **fields):
    return dict(code=code, **fields)


# (name, bytes, expected fields; "extensions" lists the expected entries in
# wire order, each compared on the keys it names; "payload" is compared whole).
GOLDEN = [
    (
        "session-layer NOP",
        h("13 19 00 80 | F1 00 00 10 | 00 00 00 00 | 00 00 00 00"),
        dict(version_number=3, version_revision=1, flags=0x80, type=0x71, name="NOP",
             length=16, first_extension=0, extensions=[],
             nop=dict(next_body=0, flags=0, reserved=0, abort=None)),
    ),
    (
        "NOP asking to pause",
        h("13 19 00 00 | F1 00 00 10 | 00 00 00 00 | 00 80 00 00"),
        dict(flags=0, nop=dict(next_body=0, flags=0x80, reserved=0, abort=None)),
    ),
    (
        "NOP with an abort body",
        h("13 19 00 00 | F1 00 00 18 | 00 00 00 00 | 7E 00 00 00 | 00 00 00 01 FF FE 00 00"),
        dict(length=24, nop=dict(next_body=126, flags=0, reserved=0,
                                 abort=dict(pad=0, units=1, reason=0xFFFE, reserved=0))),
    ),
    (
        "SIGNAL with reason and operation",
        h("13 19 00 00 | 01 00 00 14 | 00 00 00 7F | 07 01 BF FF | 00 01 00 05"),
        dict(typed=False, type=0, signal_flags=1, reset=True, name="SIGNAL", length=20,
             first_extension=127, payload="",
             extensions=[ext(127, next=7, units=1, must_understand=False, reason=0xBFFF),
                         ext(7, next=0, units=1, sequence=5)]),
    ),
    (
        "SIGNAL with its reset header only",
        h("13 19 00 00 | 01 00 00 10 | 00 00 00 7F | 00 01 90 04"),
        dict(reset=True, length=16, extensions=[ext(127, next=0, reason=0x9004)]),
    ),
    (
        "operation indicator only",
        h("13 19 00 00 | 83 00 00 14 | 00 00 00 07 | 00 01 00 09 | DE AD BE EF"),
        dict(type=0x03, name="REQUEST", first_extension=7, payload="deadbeef",
             extensions=[ext(7, next=0, units=1, sequence=9)]),
    ),
    (
        "SECURE body encoding",
        h("13 19 00 00 | FF 00 00 2C | 00 00 00 06 | 00 02 40 7E 00 00 00 2A | 00 00 00 00 00 00 00 00"
          "| 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"),
        dict(type=0x7F, name="SECURE", payload="00" * 8 + bytes(range(16)).hex(),
             extensions=[ext(6, units=2, encoding_flags=0x40, command_type=0x7E, sequence=42)]),
    ),
    (
        "COMPRESSED body encoding",
        h("13 19 00 00 | FE 00 00 37 | 00 00 00 06 | 00 02 80 71 00 00 00 00 | 00 00 00 00 00 00 00 00"
          "| 78 01 01 10 00 EF FF | 13 19 00 80 F1 00 00 10 00 00 00 00 00 00 00 00 | 15 13 01 AE"),
        dict(type=0x7E, name="COMPRESSED",
             extensions=[ext(6, encoding_flags=0x80, command_type=0x71, sequence=0)]),
    ),
    (
        "session header",
        h("13 19 00 00 | F1 00 00 18 | 00 00 00 02 | 00 02 12 34 89 AB CD EF | 00 00 00 00"),
        dict(extensions=[ext(2, next=0, units=2, sequence=0x1234, descriptor=0x89ABCDEF)]),
    ),
    (
        "message sequence header",
        h("13 19 00 80 | F1 00 00 1C | 00 00 00 08 | 00 03 00 00 00 00 00 11 00 00 00 22"
          "| 00 00 00 00"),
        dict(length=28, extensions=[ext(8, units=3, reserved=0, sequence=0x11, ack=0x22)]),
    ),
    (
        "reserved bits and must-understand kept",
        h("13 1A 07 FF | F1 05 00 14 | AB CD EF 07 | 80 01 00 03 | 00 00 00 00"),
        dict(version=0x1A, version_number=3, version_revision=2, reserved=7, flags=0xFF,
             command_reserved=5, next_reserved=0xABCDEF, first_extension=7,
             extensions=[ext(7, must_understand=True, next=0, sequence=3)]),
    ),
    (
        "65535 bytes without jumbo frame",
        h("13 19 00 00 | D1 00 FF FF | 00 00 00 00") + bytes(65523),
        dict(type=0x51, length=65535, length_low=0xFFFF, extensions=[]),
    ),
    (
        "65540 bytes with jumbo frame",
        h("13 19 00 00 | D1 00 00 04 | 00 00 00 01 | 00 01 00 01") + bytes(65524),
        dict(length=65540, length_low=4, first_extension=1,
             extensions=[ext(1, next=0, units=1, length_high=1)]),
    ),
    (
        "70000 bytes, jumbo frame before operation indicator",
        h("13 19 00 00 | D1 01 11 70 | 00 00 00 01 | 07 01 00 01 | 00 01 00 05") + bytes(69980),
        dict(length=70000, command_reserved=1, length_low=0x1170, first_extension=1,
             extensions=[ext(1, next=7, length_high=1), ext(7, next=0, sequence=5)]),
    ),
]

MALFORMED = [
    ("wrong magic", "14 19 00 80 F1 00 00 10 00 00 00 00 00 00 00 00"),
    ("shorter than the headers", "13 19 00 80 F1 00 00 10 00 00 00"),
    ("length above the data", "13 19 00 80 F1 00 00 11 00 00 00 00 00 00 00 00"),
    ("length below the data", "13 19 00 80 F1 00 00 10 00 00 00 00 00 00 00 00 00"),
    ("chain past the end", "13 19 00 00 F1 00 00 14 00 00 00 08 00 03 00 00 00 00 00 00"),
    ("code 3", "13 19 00 00 F1 00 00 14 00 00 00 03 00 01 00 00 00 00 00 00"),
    ("code 4", "13 19 00 00 F1 00 00 14 00 00 00 04 00 01 00 00 00 00 00 00"),
    ("code 5", "13 19 00 00 F1 00 00 14 00 00 00 05 00 01 00 00 00 00 00 00"),
    ("code 9", "13 19 00 00 F1 00 00 14 00 00 00 09 00 01 00 00 00 00 00 00"),
    ("code 126", "13 19 00 00 F1 00 00 14 00 00 00 7E 00 01 00 00 00 00 00 00"),
    ("code 3 later", "13 19 00 00 F1 00 00 18 00 00 00 07 03 01 00 01 00 01 00 00 00 00 00 00"),
    ("body encoding length 3",
     "13 19 00 00 FF 00 00 18 00 00 00 06 00 03 40 7E 00 00 00 2A 01 02 03 04"),
    ("jumbo length 2", "13 19 00 00 D1 00 00 14 00 00 00 01 00 02 00 00 00 00 00 00"),
    ("neither typed nor signal", "13 19 00 00 00 00 00 10 00 00 00 00 00 00 00 00"),
    ("unknown type", "13 19 00 00 85 00 00 10 00 00 00 00 00 00 00 00"),
    ("bytes after a signal", "13 19 00 00 01 00 00 14 00 00 00 7F 00 01 BF FF 00 00 00 00"),
    ("NOP body code 5", "13 19 00 00 F1 00 00 10 00 00 00 00 05 00 00 00"),
    ("NOP ends in its fixed part", "13 19 00 00 F1 00 00 0E 00 00 00 00 00 00"),
    ("NOP abort body missing", "13 19 00 00 F1 00 00 10 00 00 00 00 7E 00 00 00"),
    ("NOP abort body cut", "13 19 00 00 F1 00 00 14 00 00 00 00 7E 00 00 00 00 00 00 01"),
    ("NOP abort must-understand",
     "13 19 00 00 F1 00 00 18 00 00 00 00 7E 00 00 00 80 00 00 01 FF FE 00 00"),
    ("bytes after the NOP", "13 19 00 00 F1 00 00 14 00 00 00 00 00 00 00 00 00 00 00 00"),
]


class GoldenTest(unittest.TestCase):
    def assertFields(self, got, want):
        for key, value in want.items():
            if key == "extensions":
                self.assertEqual(len(got[key]), len(value))
                for got_ext, want_ext in zip(got[key], value):
                    self.assertEqual({k: got_ext[k] for k in want_ext}, want_ext)
            elif key == "nop":
                self.assertEqual(got[key], value)
            else:
                self.assertEqual(got[key], value, key)

    def test_decodes_and_encodes_back(self):
        for name, data, want in GOLDEN:
            with self.subTest(name):
                fields = zyrwire.decode(data)
                self.assertFields(fields, want)
                self.assertEqual(zyrwire.encode(fields), data)

    def test_encoder_adds_jumbo_frame_from_65536_bytes(self):
        for payload, length, jumbo in ((65523, 65535, False), (65524, 65540, True)):
            with self.subTest(payload=payload):
                data = zyrwire.encode({"type": 0x51, "payload": bytes(payload).hex()})
                self.assertEqual(len(data), length)
                self.assertEqual(data[11] == 1, jumbo)

    def test_minimal_fields_build_the_golden_messages(self):
        cases = [
            ({"type": 0x71, "flags": 0x80}, GOLDEN[0][1]),
            ({"type": 0x71, "nop": {"abort": {"reason": 0xFFFE}}}, GOLDEN[2][1]),
            ({"extensions": [ext(7, sequence=5), ext(127, reason=0xBFFF)]}, GOLDEN[3][1]),
            ({"type": 0x51, "extensions": [ext(7, sequence=5)], "payload": bytes(69980).hex()},
             h("13 19 00 00 D1 00 11 70 00 00 00 01 07 01 00 01 00 01 00 05") + bytes(69980)),
        ]
        for fields, data in cases:
            with self.subTest(fields=str(fields)[:60]):
                self.assertEqual(zyrwire.encode(fields), data)

    def test_received_chain_in_another_order(self):
        data = h("13 19 00 00 | 01 00 00 14 | 00 00 00 07 | 7F 01 00 05 | 00 01 BF FF")
        fields = zyrwire.decode(data)
        self.assertEqual([(e["code"], e["next"]) for e in fields["extensions"]], [(7, 127), (127, 0)])
        self.assertEqual(zyrwire.encode(fields), GOLDEN[3][1])

    def test_encoder_writes_the_sending_order(self):
        kinds = [ext(8, sequence=1, ack=2), ext(7, sequence=3), ext(6, encoding_flags=0x40),
                 ext(127, reason=4), ext(2, sequence=5, descriptor=6)]
        fields = zyrwire.decode(zyrwire.encode({"signal_flags": 1, "extensions": kinds}))
        self.assertEqual([e["code"] for e in fields["extensions"]], [2, 127, 6, 7, 8])
        self.assertEqual(fields["first_extension"], 2)
        self.assertEqual(fields["length"], 12 + 8 + 4 + 8 + 4 + 12)


class MalformedTest(unittest.TestCase):
    def test_decode_refuses(self):
        for name, text in MALFORMED:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    zyrwire.decode(h(text))

    def test_encode_refuses(self):
        cases = [
            {"type": 0x80},
            {"type": 0x71, "extensions": [ext(7), ext(7)]},
            {"type": 0x71, "extensions": [ext(3)]},
            {"type": 0x71, "extensions": [ext(1)]},
            {"type": 0x51, "next_reserved": 0x1000000},
        ]
        for fields in cases:
            with self.subTest(fields=fields):
                with self.assertRaises(ValueError):
                    zyrwire.encode(fields)


def random_fields(rng):
    fields = {
        "version": rng.randrange(256),
        "reserved": rng.randrange(256),
        "flags": rng.choice([0, 0x80, rng.randrange(256)]),
        "command_reserved": rng.choice([0, rng.randrange(256)]),
        "next_reserved": rng.choice([0, rng.randrange(1 << 24)]),
    }
    signal = rng.random() < 0.3
    if signal:
        fields["signal_flags"] = rng.randrange(1, 128)
    else:
        # Envelopes and handshakes have their own tests; here they would need a valid inner message.
        fields["type"] = rng.choice(sorted(set(zyrwire.TYPE_NAMES) - set(zyrwire.ENVELOPES) - set(zyrwire.HANDSHAKES)))
    extensions = []
    for code, (_, _, names) in zyrwire.EXTENSIONS.items():
        if code != zyrwire.CODE_JUMBO and rng.random() < 0.5:
            entry = ext(code, must_understand=rng.random() < 0.2)
            for name in names:
                entry[name] = rng.randrange(1 << (8 * (4 if name in ("descriptor", "ack") else 2)))
            if code == 6:
                entry["encoding_flags"] = rng.randrange(256)
                entry["command_type"] = rng.randrange(256)
                entry["sequence"] = rng.randrange(1 << 32)
            if code == 8:
                entry["sequence"] = rng.randrange(1 << 32)
            extensions.append(entry)
    rng.shuffle(extensions)
    fields["extensions"] = extensions
    if fields.get("type") == zyrwire.TYPE_NOP:
        abort = rng.random() < 0.5 and {"reason": rng.randrange(1 << 16),
                                        "reserved": rng.randrange(1 << 16),
                                        "pad": rng.randrange(8), "units": rng.randrange(256)}
        fields["nop"] = {"flags": rng.randrange(256), "reserved": rng.randrange(1 << 16),
                         "abort": abort or None}
    elif not signal:
        size = rng.choice([0, rng.randrange(64), rng.randrange(65480, 65560)])
        fields["payload"] = rng.randbytes(size).hex()
    return fields


class RoundTripTest(unittest.TestCase):
    def test_random_field_sets(self):
        rng = random.Random(20240611)
        for _ in range(300):
            fields = random_fields(rng)
            data = zyrwire.encode(fields)
            decoded = zyrwire.decode(data)
            self.assertEqual(decoded["length"], len(data))
            for key, value in fields.items():
                if key == "extensions":
                    got = {e["code"]: e for e in decoded[key] if e["code"] != zyrwire.CODE_JUMBO}
                    self.assertEqual(len(got), len(value))
                    for want in value:
                        self.assertEqual({k: got[want["code"]][k] for k in want}, want)
                elif key == "nop":
                    self.assertEqual({k: decoded[key][k] for k in ("flags", "reserved", "abort")},
                                     value)
                else:
                    self.assertEqual(decoded[key], value, key)
            self.assertEqual(zyrwire.encode(decoded), data)


class CommandLineTest(unittest.TestCase):
    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zyrwire.py")

    def run_script(self, mode, text):
        return subprocess.run([sys.executable, self.SCRIPT, mode], input=text,
                              capture_output=True, text=True, timeout=30)

    def test_decode_and_encode(self):
        done = self.run_script("decode", "13 19 00 00 01 00 00 14\n00 00 00 7F 07 01 BF FF\n00 01 00 05\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        fields = json.loads(done.stdout)
        self.assertEqual(fields["extensions"][0]["reason"], 0xBFFF)
        done = self.run_script("encode", json.dumps(fields))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.strip(), "13190000010000140000007f0701bfff00010005")

    def test_failures_exit_with_status_1(self):
        for mode, text in (("decode", MALFORMED[0][1]), ("decode", "zz"), ("encode", "{\"type\": 300}")):
            with self.subTest(mode=mode, text=text):
                done = self.run_script(mode, text)
                self.assertEqual(done.returncode, 1)
                self.assertTrue(done.stderr.startswith("zyrwire: "), done.stderr)


if __name__ == "__main__":
    unittest.main()
