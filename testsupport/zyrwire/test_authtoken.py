import unittest

import authtoken


class AuthTokenTest(unittest.TestCase):
    def test_round_trip_of_every_kind(self):
        tokens = [
            {"type": 1, "module": 1, "challenge": True},
            {"type": 1, "module": 1, "challenge": False, "password": b"pw"},
            {"type": 2, "module": 2, "challenge": True, "algorithm": 1},
            {"type": 2, "module": 2, "challenge": False, "algorithm": 1, "hash": bytes(32)},
            {"type": 3, "module": 4, "challenge": True, "cipher": 1, "digest_algorithm": 1},
            {"type": 3, "module": 4, "challenge": False, "cipher": 1, "digest_algorithm": 1,
             "encrypted": bytes(32), "nonce": bytes(range(32)), "digest": bytes(32)},
            {"type": 4, "module": 3, "challenge": True},
            {"type": 4, "module": 3, "challenge": False, "algorithm": 1, "certificate": b"",
             "message": b"m", "signature": b"s"},
            {"type": 5, "module": 1, "challenge": True, "sub_type": 1, "data": bytes(32)},
        ]
        data = authtoken.encode(tokens)
        self.assertEqual(authtoken.decode(data), tokens)

    def test_golden_password_response(self):
        self.assertEqual(authtoken.encode([{"type": 1, "module": 7, "challenge": False, "password": b"0123456789"}]),
                         bytes([1, 7, 0, 0x40, 0, 10]) + b"0123456789")

    def test_short_and_unknown_tokens_fail(self):
        for data in (b"\x01\x00\x00", b"\x01\x00\x00\x40\x00", b"\x06\x00\x00\x80",
                     b"\x03\x00\x00\x40\x01\x00" + bytes(6), b"\x05\x00\x00\x80"):
            with self.assertRaises(authtoken.TokenError):
                authtoken.decode(data)


if __name__ == "__main__":
    unittest.main()
