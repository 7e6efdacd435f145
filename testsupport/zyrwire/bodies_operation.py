"""The operation control bodies: operation indicator (20), fin (21),
operation options (22, the one field sent least significant byte first),
operation module control (27, 16 bytes with flag 0x80) and error (127).
Registered into bodies.BODIES.
"""
import struct

from bodies import BODIES, _fixed, check_width, need

MODULE_EXTENDED = 0x80


def _decode_module_control(body):
    need(body, 4, 4, "module control fixed part")
    flags, module, code = struct.unpack_from(">BBH", body, 4)
    fields = {"flags": flags, "module": module, "response_code": code, "extension1": 0, "extension2": 0}
    if not flags & MODULE_EXTENDED:
        return fields, 8
    need(body, 8, 8, "module control extension words")
    fields["extension1"], fields["extension2"] = struct.unpack_from(">II", body, 8)
    return fields, 16


def _encode_module_control(fields):
    flags = check_width(fields, "flags", 8)
    out = struct.pack(">BBH", flags, check_width(fields, "module", 8), check_width(fields, "response_code", 16))
    if flags & MODULE_EXTENDED:
        out += struct.pack(">II", check_width(fields, "extension1", 32), check_width(fields, "extension2", 32))
    return out


BODIES[20] = ("operation_indicator",) + _fixed(">BBH", ("flags", "type", "sequence"))
BODIES[21] = ("fin",) + _fixed(">BBH", ("flags", "reserved", "exit_code"))
BODIES[22] = ("operation_options",) + _fixed("<I", ("flag_options",))
BODIES[27] = ("operation_module_control", _decode_module_control, _encode_module_control)
BODIES[127] = ("error",) + _fixed(">HH", ("reason", "reserved"))
