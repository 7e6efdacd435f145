"""The per-file and data-chunk bodies against the protocol's own examples:
each example decodes into its fields and those fields encode back into the
same bytes."""
import struct
import unittest

import bodies

ALL = set(bodies.BODIES)


def body(code_next, content):
    mean = 4 + len(content)
    pad = -mean % 8
    return struct.pack(">BBH", code_next, pad, (mean + pad) // 8) + content + bytes(pad)


def h(text):
    return bytes.fromhex(text.replace(" ", ""))


EXAMPLES = [
    # (first code, chain bytes, fields of the first body that must show)
    (87, body(0, h("08000000 0201")), {"delete_result_reason": 0x0102, "pad": 6}),
    (87, body(0, h("80000000 2f000003 616263")), {"specifier": "616263", "pad": 1, "units": 2}),
    (66, body(0, h("00 8b 0000 2f 00 0000 0009 0000 0102030405060708 fffffffffffffffe") + b"dir/a.txt"),
     {"file_length": 0x0102030405060708, "last_modified": -2, "units": 6, "pad": 7}),
    (70, body(0, h("80 00 000a 01 00 0038") + b"0123456789" + b"x" * 56), {"units": 10, "file_attributes": "78" * 56}),
    (77, body(0, h("018100c1 2f000003 616263")), {"flags": 0x81, "flags_extension": 0xC1, "separator": 0x2F}),
    (82, body(0, h("01050000 2f000003 616263")), {"flags": 5, "path": "616263"}),
    (86, body(0, h("0101002f 00030000 616263")), {"separator": 0x2F, "path": "616263"}),
    (88, body(0, h("01000000 8000 000000000000")), {"transfer_flags": 0x8000, "units": 2}),
    (78, body(0, h("00000003")), {"index": 3}),
    (75, body(0, h("80000000")), {"flags": 0x80}),
    (73, body(0, h("2f800004 61626364 01")), {"type": 1, "pad": 3, "units": 2}),
    (71, body(0, h("00 07 0020 00000009 0000000100000000") + b"\xdd" * 32 + b"\xab" * 1000),
     {"units": 132, "pad": 4, "data": "ab" * 1000}),
    (67, body(0, h("0000000000001234 0000")), {"file_size": 0x1234, "units": 2, "pad": 2}),
    (67, body(0, h("0000000000000001 05 13") + b"\x44" * 20), {"digest": "44" * 20, "units": 5}),
    (72, body(0, h("00000001")), {"size": 1}),
    (79, body(0, b""), {"units": 1, "pad": 4}),
]


class FileBodies(unittest.TestCase):
    def test_examples_decode_and_encode_back(self):
        for first, data, expected in EXAMPLES:
            with self.subTest(code=first):
                decoded, end = bodies.decode_chain(data, 0, first, ALL)
                self.assertEqual(end, len(data))
                for key, value in expected.items():
                    self.assertEqual(decoded[0][key], value, key)
                _, encoded = bodies.encode_chain(decoded, ALL)
                self.assertEqual(encoded, data)

    def test_a_per_file_bundle_is_a_run_of_bodies(self):
        data = body(77, h("00000001")) + body(0, h("00800000 2f000005 6162636465"))
        decoded, end = bodies.decode_chain(data, 0, 68, ALL)
        self.assertEqual([b["code"] for b in decoded], [68, 77])
        self.assertEqual(end, 32)

    def test_refusals(self):
        for first, data in [
            (71, struct.pack(">BBH", 0, 8, 4) + bytes(28)),  # pad of 8
            (71, body(0, h("00 00 ff00 00000000 0000000000000000"))),  # digest past the body
            (87, body(0, h("80000000 2f000009"))),  # item past the body
            (88, body(0, h("02000000"))),  # operation type other than the transfer
            (67, body(0, h("0000000000000001 0510"))),  # digest area past the body
        ]:
            with self.subTest(code=first, data=data.hex()):
                with self.assertRaises(ValueError):
                    bodies.decode_chain(data, 0, first, ALL)
        with self.assertRaises(ValueError):
            bodies.encode_chain([{"code": 87, "flags": 0x80}], ALL)


if __name__ == "__main__":
    unittest.main()
