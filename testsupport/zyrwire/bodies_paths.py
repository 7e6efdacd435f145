"""The destination list (81, laid out as the source body), path (83), mode
(65) and text block (80) bodies. Registered into bodies.BODIES.
"""
import struct

from bodies import BODIES, _decode_path, _decode_source, _encode_path, _encode_source, check_width, hex_field, need

TEXT_BLOCK = ">BBBBHH"  # flags, reserved, header separator, footer separator, sequence, length


def _decode_path_body(body):
    need(body, 4, 4, "path body fixed part")
    flags, separator, reserved = struct.unpack_from(">BBH", body, 4)
    record, offset = _decode_path(body, 8)
    fields = {"flags": flags, "separator": separator, "reserved": reserved, "record": record}
    return fields, offset


def _encode_path_body(fields):
    record = fields.get("record", {})
    return struct.pack(">BBH", check_width(fields, "flags", 8), check_width(fields, "separator", 8),
                       fields.get("reserved", 0)) + _encode_path(record, record.get("flags", 0))


def _decode_mode(body):
    need(body, 4, 4, "mode body")
    word, reserved = struct.unpack_from(">HH", body, 4)
    return {"copy": word >> 12, "unused": (word >> 10) & 3, "overwrite": (word >> 4) & 0x3F,
            "fault_action": word & 0x0F, "reserved": reserved}, 8


def _encode_mode(fields):
    word = (check_width(fields, "copy", 4) << 12) | (check_width(fields, "unused", 2) << 10) | \
        (check_width(fields, "overwrite", 6) << 4) | check_width(fields, "fault_action", 4)
    return struct.pack(">HH", word, fields.get("reserved", 0))


def _decode_text_block(body):
    need(body, 4, 8, "text block record")
    flags, reserved, header, footer, sequence, n = struct.unpack_from(TEXT_BLOCK, body, 4)
    need(body, 12, n, "text bytes")
    return {"flags": flags, "reserved": reserved, "header_separator": header, "footer_separator": footer,
            "sequence": sequence, "text": body[12:12 + n].hex()}, 12 + n


def _encode_text_block(fields):
    text = hex_field(fields, "text")
    return struct.pack(TEXT_BLOCK, check_width(fields, "flags", 8), fields.get("reserved", 0),
                       check_width(fields, "header_separator", 8), check_width(fields, "footer_separator", 8),
                       check_width(fields, "sequence", 16), len(text)) + text


BODIES[65] = ("mode", _decode_mode, _encode_mode)
BODIES[80] = ("text_block", _decode_text_block, _encode_text_block)
BODIES[81] = ("destination_list", _decode_source, _encode_source)
BODIES[83] = ("path", _decode_path_body, _encode_path_body)
