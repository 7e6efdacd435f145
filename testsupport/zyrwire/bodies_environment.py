"""The environment modifier answer body (26): one modifier record (flags,
command, error code, name and value lengths, name, value). Registered into
bodies.BODIES.
"""
import struct

from bodies import BODIES, check_width, hex_field, need

MODIFIER = ">BBHHH"  # flags, command, error code, name length, value length


def _decode_modifier(body):
    need(body, 4, 8, "environment modifier record")
    flags, command, error, n, v = struct.unpack_from(MODIFIER, body, 4)
    need(body, 12, n + v, "environment modifier name and value")
    return {"flags": flags, "command": command, "error_code": error, "name": body[12:12 + n].hex(),
            "value": body[12 + n:12 + n + v].hex()}, 12 + n + v


def _encode_modifier(fields):
    name, value = hex_field(fields, "name"), hex_field(fields, "value")
    return struct.pack(MODIFIER, check_width(fields, "flags", 8), check_width(fields, "command", 8),
                       check_width(fields, "error_code", 16), len(name), len(value)) + name + value


BODIES[26] = ("environment_modifier", _decode_modifier, _encode_modifier)
