import hashlib
import hmac
import json
import os
import shutil
import subprocess
import sys
import unittest
import zlib

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import envelope  # noqa: E402
import zyrwire  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


NOP = h("13 19 00 80 | F1 00 00 10 | 00 00 00 00 | 00 00 00 00")
NOP_FIELDS = zyrwire.decode(NOP)
# A 48-byte REQUEST: 12 header bytes and 36 payload bytes.
REQUEST_48 = zyrwire.encode({"type": 0x03, "flags": 0x80, "payload": bytes(range(36)).hex()})
IV = bytes(range(0xA0, 0xB0))
KEY = bytes(range(1, 41))


def compressed(inner, **extra):
    return {"type": 0x7E, "flags": 0x80, "compressed": dict(inner=inner, **extra)}


def secure(inner, **extra):
    return {"type": 0x7F, "flags": 0x80, "secure": dict(inner=inner, iv=IV.hex(), **extra)}


def headers_length(fields):
    return 12 + sum(4 * e["units"] for e in fields["extensions"])


class CompressedTest(unittest.TestCase):
    def test_golden_stored_stream_carries_a_nop(self):
        fields = zyrwire.decode(h(
            "13 19 00 00 | FE 00 00 37 | 00 00 00 06 | 00 02 80 71 00 00 00 00 | 00 00 00 00 00 00 00 00"
            "| 78 01 01 10 00 EF FF | 13 19 00 80 F1 00 00 10 00 00 00 00 00 00 00 00 | 15 13 01 AE"))
        self.assertEqual(fields["compressed"]["reserved"], 0)
        self.assertEqual(fields["compressed"]["inner"], NOP_FIELDS)

    def test_built_at_each_level_inflates_to_the_inner_message(self):
        for level in (-1, 0, 1, 9):
            with self.subTest(level=level):
                data = zyrwire.encode(compressed(NOP_FIELDS, level=level))
                fields = zyrwire.decode(data)
                ext = fields["extensions"][0]
                self.assertEqual((ext["code"], ext["encoding_flags"], ext["command_type"], ext["sequence"]),
                                 (6, 0x80, 0x71, 0))
                stream = bytes.fromhex(fields["compressed"]["data"])
                self.assertEqual(zlib.decompress(stream), NOP)
                self.assertEqual(fields["compressed"]["inner"], NOP_FIELDS)
                self.assertEqual(zyrwire.encode(fields), data)
                if level == 0:
                    self.assertGreater(len(stream), len(NOP))

    def test_reserved_and_zero_bytes_kept(self):
        data = zyrwire.encode(compressed(NOP_FIELDS, reserved=0x5A, zeros="01020304050607"))
        fields = zyrwire.decode(data)
        self.assertEqual((fields["compressed"]["reserved"], fields["compressed"]["zeros"]),
                         (0x5A, "01020304050607"))
        self.assertEqual(zyrwire.encode(fields), data)

    def test_jumbo_inner_message(self):
        inner = zyrwire.decode(zyrwire.encode({"type": 0x51, "payload": bytes(70000).hex()}))
        fields = zyrwire.decode(zyrwire.encode(compressed(inner)))
        self.assertLess(fields["length"], 1000)
        self.assertEqual(fields["compressed"]["inner"]["length"], 70012 + 4)

    def test_inflate_cap(self):
        big = zyrwire.encode({"type": 0x51, "payload": bytes(1 << 20).hex()})
        data = zyrwire.encode(compressed(zyrwire.decode(big)))
        self.assertEqual(zyrwire.decode(data, inflate_cap=len(big))["compressed"]["inner"]["length"], len(big))
        with self.assertRaisesRegex(ValueError, "more than"):
            zyrwire.decode(data, inflate_cap=len(big) - 1)

    def test_malformed(self):
        stream = zlib.compress(NOP)
        dictionary = zlib.compressobj(zdict=b"dictionary")
        with_dictionary = dictionary.compress(NOP) + dictionary.flush()
        nested = zyrwire.encode(compressed(NOP_FIELDS))
        cases = [
            ("fixed part cut", bytes(7)),
            ("no data", bytes(8)),
            ("stream cut short", bytes(8) + stream[:-1]),
            ("byte after the stream", bytes(8) + stream + b"\0"),
            ("corrupt stream", bytes(8) + stream[:2] + b"\xff" * (len(stream) - 2)),
            ("preset dictionary", bytes(8) + with_dictionary),
            ("inner message length wrong", bytes(8) + zlib.compress(NOP + b"\0")),
            ("COMPRESSED inside", bytes(8) + zlib.compress(nested)),
            ("SECURE inside", bytes(8) + zlib.compress(
                zyrwire.encode({"type": 0x7F, "payload": bytes(24).hex()}))),
        ]
        for name, payload in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    zyrwire.decode(zyrwire.encode({"type": 0x7E, "payload": payload.hex()}))


# (cipher id, digest id, ciphertext length, MAC length) for a 48-byte inner message.
CHANNELS = [
    (0x02, 5, 64, 20),
    (0x16, 7, 64, 32),
    (0x08, 9, 64, 64),
    (0x25, 4, 48, 16),
    (0x27, 3, 48, 32),
    (0x31, 7, 64, 0),
    (0x33, 7, 64, 0),
]


def channel(cipher, digest=7, key=KEY, **extra):
    return envelope.make_channel(cipher, key, digest, **extra)


class SecureTest(unittest.TestCase):
    def sealed(self, cid, digest=7, inner=REQUEST_48, sequence=1, **extra):
        chan = channel(cid, digest, **extra)
        return chan, zyrwire.encode(secure(zyrwire.decode(inner)), chan, sequence)

    def test_each_cipher_round_trips_with_the_layout_of_its_mode(self):
        for cid, digest, ct_length, mac_length in CHANNELS:
            with self.subTest(cipher=cid):
                chan, data = self.sealed(cid, digest)
                fields = zyrwire.decode(data, chan, 1)
                sec = fields["secure"]
                self.assertEqual(len(bytes.fromhex(sec["ciphertext"])), ct_length)
                self.assertEqual((sec["mac_length"], len(bytes.fromhex(sec["mac"]))), (mac_length, mac_length))
                self.assertEqual(sec["iv"], IV.hex())
                self.assertEqual(fields["length"], headers_length(fields) + 8 + 16 + ct_length + mac_length)
                ext = fields["extensions"][0]
                self.assertEqual((ext["code"], ext["encoding_flags"], ext["command_type"], ext["sequence"]),
                                 (6, 0x40, 0x03, 1))
                self.assertEqual(zyrwire.encode(sec["inner"]), REQUEST_48)
                self.assertEqual(zyrwire.encode(fields, chan, 1), data)
                self.assertEqual(zyrwire.encode(zyrwire.decode(data)), data)

    def test_hmac_covers_little_endian_sequence_type_and_plaintext(self):
        for cid, digest, name in ((0x02, 5, "sha1"), (0x25, 7, "sha256"), (0x08, 9, "sha512")):
            with self.subTest(cipher=cid):
                chan, data = self.sealed(cid, digest)
                mac = bytes.fromhex(zyrwire.decode(data)["secure"]["mac"])
                text = h("01 00 00 00 | 03") + REQUEST_48
                self.assertEqual(mac, hmac.new(KEY[: len(chan.key)], text, name).digest())

    def test_gcm_additional_data(self):
        _, data = self.sealed(0x32, sequence=0x01020304, aad=b"ABCDEFGHIJ")
        sec = zyrwire.decode(data)["secure"]
        aad = b"ABCDEFGH" + h("32 18 A0 A1 01 02 03 04")
        plain = AESGCM(KEY[:24]).decrypt(IV, bytes.fromhex(sec["ciphertext"]), aad)
        self.assertEqual(plain, REQUEST_48)

    @unittest.skipUnless(shutil.which("openssl"), "openssl not installed")
    def test_openssl_decrypts_cbc_and_ctr(self):
        for cid, name in ((0x04, "aes-192-cbc"), (0x26, "aes-192-ctr")):
            with self.subTest(cipher=cid):
                _, data = self.sealed(cid)
                sec = zyrwire.decode(data)["secure"]
                done = subprocess.run(
                    ["openssl", "enc", "-d", "-" + name, "-K", KEY[:24].hex(), "-iv", IV.hex()],
                    input=bytes.fromhex(sec["ciphertext"]), capture_output=True, timeout=30)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, REQUEST_48)

    def test_key_is_cut_to_the_cipher_key_length(self):
        _, data = self.sealed(0x08)
        self.assertIn("inner", zyrwire.decode(data, channel(0x08, key=KEY[:32]), 1)["secure"])
        for cid, key in ((0x08, KEY[:31]), (0x31, KEY[:15]), (0x03, KEY), (0x00, KEY), (0x34, KEY)):
            with self.subTest(cipher=cid, key=len(key)):
                with self.assertRaises(ValueError):
                    channel(cid, key=key)

    def test_sequence_must_be_the_expected_one(self):
        for cid in (0x02, 0x25, 0x31):
            with self.subTest(cipher=cid):
                chan, data = self.sealed(cid, sequence=1)
                self.assertIn("inner", zyrwire.decode(data, chan)["secure"])
                for expected in (0, 2):
                    with self.assertRaises(ValueError):
                        zyrwire.decode(data, chan, expected)

    def test_any_flipped_bit_is_refused(self):
        for cid in (0x02, 0x25, 0x31):
            chan, data = self.sealed(cid)
            start = headers_length(zyrwire.decode(data)) + 8
            for offset in range(start, len(data)):
                for bit in (0x01, 0x80):
                    with self.subTest(cipher=cid, offset=offset, bit=bit):
                        bad = bytearray(data)
                        bad[offset] ^= bit
                        with self.assertRaises(ValueError):
                            zyrwire.decode(bytes(bad), chan, 1)

    def test_wrong_key_digest_or_additional_data(self):
        for cid, other in ((0x02, channel(0x02, key=KEY[1:])), (0x02, channel(0x02, digest=5)),
                           (0x25, channel(0x25, digest=9)), (0x31, channel(0x31, aad=b"x"))):
            with self.subTest(cipher=cid):
                _, data = self.sealed(cid)
                with self.assertRaises(ValueError):
                    zyrwire.decode(data, other, 1)

    def test_without_integrity_no_mac_is_sent(self):
        for cid in (0x02, 0x25, 0x19):
            with self.subTest(cipher=cid):
                chan, data = self.sealed(cid, integrity=False)
                sec = zyrwire.decode(data, chan, 1)["secure"]
                self.assertEqual((sec["mac_length"], sec["mac"]), (0, ""))
                self.assertEqual(zyrwire.encode(sec["inner"]), REQUEST_48)
                with self.assertRaises(ValueError):  # a receiver that keeps a MAC
                    zyrwire.decode(data, channel(cid), 1)

    def test_vmac_layout_is_read_but_not_checked(self):
        for cid, mac_length in ((0x1A, 16), (0x2F, 8)):
            with self.subTest(cipher=cid):
                chan = channel(cid)
                mac = bytes(range(mac_length)).hex()
                data = zyrwire.encode(secure(zyrwire.decode(REQUEST_48), mac=mac), chan, 1)
                sec = zyrwire.decode(data, chan, 1)["secure"]
                self.assertEqual((sec["mac_length"], sec["mac"]), (mac_length, mac))
                self.assertEqual(zyrwire.encode(sec["inner"]), REQUEST_48)
                short_mac = zyrwire.encode(secure(zyrwire.decode(REQUEST_48), mac="00"), chan, 1)
                with self.assertRaises(ValueError):
                    zyrwire.decode(short_mac, chan, 1)

    def test_secure_around_compressed(self):
        chan = channel(0x27)
        data = zyrwire.encode(secure(compressed(NOP_FIELDS)), chan, 0)
        fields = zyrwire.decode(data, chan, 0)
        self.assertEqual(fields["extensions"][0]["command_type"], 0x7E)
        self.assertEqual(fields["secure"]["inner"]["compressed"]["inner"], NOP_FIELDS)

    def test_malformed(self):
        chan = channel(0x02)
        mac_less = channel(0x25, integrity=False)
        fake_secure = {"type": 0x7F, "payload": (bytes(8) + IV).hex()}
        cases = [
            ("fixed part cut", None, h("00 00 00 00 00 00 00")),
            ("MAC longer than the data", None, h("00 00 00 00 00 00 00 11") + IV),
            ("encrypted data shorter than a block", None, bytes(8) + IV[:15]),
            ("no ciphertext", chan, bytes(6) + h("00 14") + IV + bytes(20)),
            ("CBC ciphertext not whole blocks", mac_less._replace(cipher=0x02),
             bytes(8) + IV + bytes(17)),
            ("MAC missing", chan, bytes(8) + IV + bytes(32)),
            ("MAC of the wrong length", chan, bytes(6) + h("00 10") + IV + bytes(48)),
            ("GCM without room for the tag", channel(0x31), bytes(8) + IV + bytes(15)),
            ("SECURE inside", mac_less,
             bytes(8) + IV + envelope._encrypt(mac_less, IV, zyrwire.encode(fake_secure), 0)),
        ]
        for name, chan_used, payload in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    zyrwire.decode(zyrwire.encode({"type": 0x7F, "payload": payload.hex()}), chan_used, 0)

    def test_building_needs_a_channel_or_the_data(self):
        for fields in (secure(NOP_FIELDS), {"type": 0x7F, "secure": {}}, {"type": 0x7E, "compressed": {}}):
            with self.subTest(fields=str(fields)[:40]):
                with self.assertRaises(ValueError):
                    zyrwire.encode(fields)


class CommandLineTest(unittest.TestCase):
    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zyrwire.py")

    def run_script(self, args, text):
        return subprocess.run([sys.executable, self.SCRIPT] + args, input=text,
                              capture_output=True, text=True, timeout=30)

    def test_secure_key_sequence_and_inflate_cap(self):
        key = ["--key", KEY[:16].hex(), "--cipher", "0x25", "--digest", "5"]
        done = self.run_script(["encode"] + key + ["--sequence", "7"],
                               json.dumps(secure(compressed(NOP_FIELDS))))
        self.assertEqual(done.returncode, 0, done.stderr)
        data = done.stdout.strip()
        done = self.run_script(["decode"] + key + ["--sequence", "7"], data)
        self.assertEqual(done.returncode, 0, done.stderr)
        fields = json.loads(done.stdout)
        self.assertEqual(fields["secure"]["inner"]["compressed"]["inner"], NOP_FIELDS)
        failures = [
            (["decode"] + key + ["--sequence", "6"], data),
            (["decode"] + key + ["--sequence", "7", "--inflate-cap", "15"], data),
            (["decode", "--key", KEY[:16].hex(), "--cipher", "3"], data),
        ]
        for args, text in failures:
            with self.subTest(args=args):
                done = self.run_script(args, text)
                self.assertEqual(done.returncode, 1)
                self.assertTrue(done.stderr.startswith("zyrwire: "), done.stderr)
        self.assertEqual(self.run_script(["decode", "--key", "00"], data).returncode, 2)


if __name__ == "__main__":
    unittest.main()
