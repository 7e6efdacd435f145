"""The accepting side's answers in a RESPONSE: the session properties
response (2), the chosen cipher (11), compressor (13) and digest (15), and
the secondary-channel option bodies (28; the bundle is a run of them).
Registered into bodies.BODIES.
"""
import struct

from bodies import BODIES, MAX_SHIFT, _fixed, check_width, hex_field, need

SECONDARY_CHANNELS = 0x08  # session properties response: id and options follow
KELV, NEXT_OPTION, HOSTNAME = 0x08, 0x10, 0x80  # option record flags


def decode_option(data, offset):
    """One secondary-channel option record; returns (fields, offset after)."""
    need(data, offset, 4, "secondary-channel option")
    flags, reserved, port = struct.unpack_from(">BBH", data, offset)
    fields = {"flags": flags, "reserved": reserved, "port": port}
    offset += 4
    if flags & KELV:
        need(data, offset, 4, "secondary-channel option Kelv port")
        fields["kelv_port"], fields["reserved2"] = struct.unpack_from(">HH", data, offset)
        offset += 4
    if flags & HOSTNAME:
        need(data, offset, 2, "secondary-channel option host-name length")
        (n,) = struct.unpack_from(">H", data, offset)
        need(data, offset + 2, n, "secondary-channel option host name")
        fields["hostname"] = data[offset + 2:offset + 2 + n].hex()
        offset += 2 + n
    return fields, offset


def encode_option(fields, flags):
    out = struct.pack(">BBH", flags, fields.get("reserved", 0), check_width(fields, "port", 16))
    if flags & KELV:
        out += struct.pack(">HH", check_width(fields, "kelv_port", 16), fields.get("reserved2", 0))
    if flags & HOSTNAME:
        name = hex_field(fields, "hostname")
        out += struct.pack(">H", len(name)) + name
    return out


def _decode_option_body(body):
    return decode_option(body, 4)


def _encode_option_body(fields):
    return encode_option(fields, check_width(fields, "flags", 8))


def _decode_session_response(body):
    need(body, 4, 12, "session properties response fixed part")
    kelv, reserved, flags, high, low = struct.unpack_from(">HBBII", body, 4)
    fields = {"kelv_cong_mode": kelv, "reserved": reserved, "flags": flags, "buffer_size": (high << 32) | low}
    offset = 16
    if flags & SECONDARY_CHANNELS:
        need(body, offset, 1, "id-encoded shift")
        shift = body[offset] & 0x1F
        if shift > MAX_SHIFT:
            raise ValueError("session properties response id-encoded shift %d is over %d" % (shift, MAX_SHIFT))
        offset += 1
        need(body, offset, 8 << shift, "id-encoded data")
        fields["shift"] = body[offset - 1]
        fields["id_encoded"] = body[offset:offset + (8 << shift)].hex()
        offset += 8 << shift
        options = fields["options"] = []
        while not options or options[-1]["flags"] & NEXT_OPTION:
            option, offset = decode_option(body, offset)
            options.append(option)
    return fields, offset


def _encode_session_response(fields):
    options = fields.get("options", [])
    flags = check_width(fields, "flags", 8)
    size = check_width(fields, "buffer_size", 64)
    out = struct.pack(">HBBII", check_width(fields, "kelv_cong_mode", 16), fields.get("reserved", 0), flags,
                      size >> 32, size & 0xFFFFFFFF)
    if not flags & SECONDARY_CHANNELS:
        if options or "id_encoded" in fields:
            raise ValueError("session properties response options or id without flag 0x08")
        return out
    ident = hex_field(fields, "id_encoded")
    shift = fields.get("shift", (len(ident) // 8).bit_length() - 1)
    if not options or not 0 <= shift & 0x1F <= MAX_SHIFT or len(ident) != 8 << (shift & 0x1F):
        raise ValueError("flag 0x08 needs an id of 8 << shift bytes and at least one option")
    out += bytes([shift]) + ident
    for i, option in enumerate(options):
        following = NEXT_OPTION if i + 1 < len(options) else 0
        out += encode_option(option, check_width(option, "flags", 8) & ~NEXT_OPTION | following)
    return out


BODIES[2] = ("session_properties_response", _decode_session_response, _encode_session_response)
BODIES[11] = ("block_cipher_response",) + _fixed(">BBH", ("flags", "flags_extension", "transformation"))
BODIES[13] = ("compressor_response",) + _fixed(">BBH", ("flags", "algorithm", "level"))
BODIES[15] = ("message_digest_response",) + _fixed(">HBB", ("reserved", "algorithm", "length"))
BODIES[28] = ("secondary_channel_option", _decode_option_body, _encode_option_body)
