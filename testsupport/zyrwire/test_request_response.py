"""The operation, path and environment modifier bodies and the REQUEST and
RESPONSE payloads against the protocol's own examples."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bodies  # noqa: E402
import messages  # noqa: E402


def h(text):
    return bytes.fromhex("".join(text.replace("|", " ").split()))


# code, body bytes, fields it holds
GOLDEN = [
    (20, h("00 00 00 01 | 01 01 12 34"), {"flags": 1, "type": 1, "sequence": 0x1234}),
    (21, h("00 00 00 01 | 80 00 00 02"), {"flags": 0x80, "exit_code": 2}),
    (22, h("00 00 00 01 | 78 56 34 12"), {"flag_options": 0x12345678}),
    (27, h("00 00 00 01 | 40 03 00 00"), {"flags": 0x40, "module": 3}),
    (27, h("00 00 00 02 | C0 03 00 00 | 00 00 00 00 00 00 00 00"), {"flags": 0xC0, "extension1": 0}),
    (127, h("00 00 00 01 | A0 01 00 00"), {"reason": 0xA001}),
    (5, h("00 05 00 02 | 00 00 00 03 61 62 63 | 00 00 00 00 00"), {"path": "616263"}),
    (83, h("00 04 00 02 | 00 2F 00 00 | 00 00 00 00 | 00 00 00 00"), {"separator": 0x2F}),
    (65, h("00 00 00 01 | 20 10 00 00"), {"copy": 2, "overwrite": 1, "fault_action": 0}),
    (80, h("00 02 00 02 | 40 00 00 80 00 05 00 02 6F 6B | 00 00"),
     {"flags": 0x40, "footer_separator": 0x80, "sequence": 5, "text": "6f6b"}),
    (26, h("00 07 00 03 | 00 01 00 00 00 04 00 01 50 41 54 48 78 | 00 00 00 00 00 00 00"),
     {"command": 1, "name": "50415448", "value": "78"}),
]


class Golden(unittest.TestCase):
    def test_bodies_decode_and_encode_as_the_examples(self):
        for code, data, expected in GOLDEN:
            chain, end = bodies.decode_chain(data, 0, code, {code})
            self.assertEqual(end, len(data))
            for name, value in expected.items():
                self.assertEqual(chain[0][name], value, (code, name))
            self.assertEqual(bodies.encode_chain(chain, {code})[1], data, code)

    def test_source_and_destination_list_share_their_layout(self):
        data = h("00 05 00 03 | 01 00 00 00 | 01 00 00 01 61 | 00 00 00 02 62 63 | 00 00 00 00 00")
        for code in (6, 81):
            chain, _ = bodies.decode_chain(data, 0, code, {code})
            self.assertEqual([p["path"] for p in chain[0]["paths"]], ["61", "6263"])

    def test_messages_refuse_codes_they_do_not_carry(self):
        for kind, code in ((messages.TYPE_REQUEST, 2), (messages.TYPE_REQUEST, 127),
                           (messages.TYPE_RESPONSE, 20), (messages.TYPE_RESPONSE, 5)):
            with self.assertRaises(ValueError):
                messages.decode(kind, bytes([code, 0, 0, 0]) + h("00 00 00 01 00 00 00 00"))
        self.assertEqual(messages.decode(messages.TYPE_REQUEST, h("00 01 00 00"))["flags"], 1)


if __name__ == "__main__":
    unittest.main()
