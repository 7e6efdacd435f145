"""The codec against the byte examples of the protocol, and against itself."""
import unittest

import ipcwire as W
import pattern as P


def hexbytes(text):
    return bytes.fromhex(text.replace(",", " "))


class GoldenTable(unittest.TestCase):
    def element(self, write):
        w = W.Writer()
        write(w)
        return bytes(w.out)

    def test_elements(self):
        cases = [
            (lambda w: w.fixed(W.UINT16, 0x1234), "E2 80 34 12 E2 90"),
            (lambda w: w.fixed(W.UINT32, 0x01030000), "E3 80 00 00 03 01 E3 90"),
            (lambda w: w.fixed(W.BOOL, 1), "E0 80 01 E0 90"),
            (lambda w: w.text("abc"), "FE 80 04 00 61 62 63 00 FE 90 04 00"),
            (lambda w: w.text(None), "FE 81 00 00 FE 91 00 00"),
            (lambda w: w.text(""), "FE 80 01 00 00 FE 90 01 00"),
            (lambda w: w.variable(W.BYTES, b"\x01\x02"), "FD 80 02 00 01 02 FD 90 02 00"),
            (lambda w: (w.begin(W.REQUEST), w.end()), "01 40 01 50"),
        ]
        for write, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(self.element(write), hexbytes(expected))
                r = W.Reader(hexbytes(expected))
                self.assertIsNotNone(r.mark())

    def test_data_argument(self):
        w = W.Writer()
        W.write_arg(w, "Uint32", {"term_id": 1, "operation_id": 2, "unset": 0, "value": 100})
        expected = hexbytes("E2 80 01 00 E2 90, E2 80 02 00 E2 90, E3 80 00 00 04 01 E3 90, E0 80 00 E0 90, "
                            "E3 80 64 00 00 00 E3 90")
        self.assertEqual(bytes(w.out), expected)
        self.assertEqual(W.read_arg(W.Reader(expected), "Uint32")["value"], 100)

    def test_terminal_request_and_response(self):
        request = W.fresh_message("request", "term_is_working")
        request["head"].update(seq=7, term_id=5)
        self.assertEqual(W.encode_message(request),
                         hexbytes("01 40, E3 80 00 00 05 01 E3 90, E2 80 07 00 E2 90, E2 80 05 00 E2 90, 01 50"))
        response = W.fresh_message("response", "term_is_working")
        response["head"].update(seq=7, term_id=5)
        self.assertEqual(W.encode_message(response)[:28],
                         hexbytes("02 40, E3 80 00 00 05 01 E3 90, E2 80 07 00 E2 90, E2 80 00 00 E2 90, "
                                  "E2 80 05 00 E2 90"))

    def test_operation_create_carries_the_common_part_first(self):
        fields = W.request_fields("operation_create_pwd")
        self.assertEqual(len(fields), 32)
        self.assertEqual(fields[0], ("buffer_size", "Uint64"))
        self.assertEqual(fields[29], ("no_content_tx", "Bool"))
        self.assertEqual(len(W.request_fields("operation_create_transfer")), 155)
        self.assertEqual(len(W.request_fields("term_connect_start")), 45)

    def test_begin_marker(self):
        self.assertEqual(W.MARKER, hexbytes("05 00 00 08"))


class RoundTrip(unittest.TestCase):
    def test_every_message_decodes_to_what_was_encoded(self):
        for kind, name in P.all_messages():
            for message in (W.fresh_message(kind, name), P.pattern_message(kind, name)):
                with self.subTest(kind=kind, name=name):
                    self.assertEqual(W.decode_message(W.encode_message(message)), message)

    def test_ids_are_family_group_code(self):
        for name, spec in W.COMMANDS.items():
            self.assertEqual(spec[0] & 0xFF, 0, name)
            self.assertIn(spec[0] >> 24, (1, 2, 3), name)


class Malformed(unittest.TestCase):
    def refuse(self, data):
        with self.assertRaises(W.WireError):
            W.decode_message(data)

    def test_refusals(self):
        good = W.encode_message(W.fresh_message("request", "term_abort"))
        self.refuse(good[:-1])
        self.refuse(good + b"\0")
        self.refuse(hexbytes("01 40 E3 80 00 00 06 01 E3 90 E2 80 01 00 E2 90 E2 80 00 00 E2 90 01 50"))
        self.refuse(hexbytes("03 40 03 50"))
        text = W.Reader(hexbytes("FE 80 04 00 61 62 63 00 FE 90 05 00"))
        self.assertRaises(W.WireError, text.text)
        unterminated = W.Reader(hexbytes("FE 80 03 00 61 62 63 FE 90 03 00"))
        self.assertRaises(W.WireError, unterminated.text)


if __name__ == "__main__":
    unittest.main()
