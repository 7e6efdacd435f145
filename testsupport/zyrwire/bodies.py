"""Extension bodies of the handshake messages and the chain that links them.

Each body is a 4-byte head (next code, pad, length in 8-byte units), its
fields and zero padding to a multiple of 8 bytes. decode_chain reads the
bodies from a first code until code 0; encode_chain writes a list of them
in the order given, linking each to the next.
"""
import struct

MUST_UNDERSTAND = 0x80
SIGNATURE_FOLLOWS = 0x01
PATHS_FOLLOW = 0x01
NEXT_PATH = 0x01
ENCRYPTED_FOLLOWS = 0x40
MAC_FOLLOWS = 0x80
COMPRESSOR_ALGORITHMS = 0x80
COMPRESSOR_LEVELS = 0x07FF
ATTRIBUTE_WIDTHS = {2: 1, 3: 2, 4: 4, 5: 8}  # numeric attribute type -> value bytes
NO_IO_PLAIN, NO_IO_EXTENDED = 16, 24
MAX_SHIFT = 7  # id-encoded data of 8 << 7 = 1024 bytes at most


def need(data, offset, size, what):
    if size < 0 or offset + size > len(data):
        raise ValueError("%s needs %d bytes at offset %d, %d are there" % (what, size, offset, len(data)))


def hex_field(obj, name):
    return bytes.fromhex(obj.get(name, ""))


def check_width(obj, name, bits, default=0):
    value = obj.get(name, default)
    if not isinstance(value, int) or not 0 <= value < 1 << bits:
        raise ValueError("field %s = %r does not fit %d bits" % (name, value, bits))
    return value


# --- bodies: decode(body) -> (fields, mean length), encode(fields) -> content after the head


def _fixed(layout, names):
    """A body of fixed fields only."""
    size = struct.calcsize(layout)

    def decode(body):
        need(body, 4, size, "body fields")
        return dict(zip(names, struct.unpack_from(layout, body, 4))), 4 + size

    def encode(fields):
        return struct.pack(layout, *(fields.get(name, 0) for name in names))

    return decode, encode


def _two_strings(first, second):
    """Challenge (8) and challenge response (9): flags, reserved byte,
    options, two lengths, two byte strings."""

    def decode(body):
        need(body, 4, 8, "body fixed part")
        flags, reserved, options, n1, n2 = struct.unpack_from(">BBHHH", body, 4)
        need(body, 12, n1 + n2, "body strings")
        fields = {"flags": flags, "reserved": reserved, "options": options,
                  first: body[12:12 + n1].hex(), second: body[12 + n1:12 + n1 + n2].hex()}
        return fields, 12 + n1 + n2

    def encode(fields):
        one, two = hex_field(fields, first), hex_field(fields, second)
        return struct.pack(">BBHHH", fields.get("flags", 0), fields.get("reserved", 0),
                           fields.get("options", 0), len(one), len(two)) + one + two

    return decode, encode


def _id_list(names, name):
    """Cipher (10) and digest (14) offers: byte fields, a count, one byte per id."""
    layout = ">" + "B" * len(names) + "H"
    size = struct.calcsize(layout)

    def decode(body):
        need(body, 4, size, "offer fixed part")
        values = struct.unpack_from(layout, body, 4)
        need(body, 4 + size, values[-1], "offered ids")
        fields = dict(zip(names, values))
        fields[name] = list(body[4 + size:4 + size + values[-1]])
        return fields, 4 + size + values[-1]

    def encode(fields):
        ids = bytes(fields.get(name, []))
        return struct.pack(layout, *(fields.get(n, 0) for n in names), len(ids)) + ids

    return decode, encode


def _decode_key_exchange(body):
    need(body, 4, 4, "key-exchange body")
    return {"reserved": body[4:8].hex()}, 8


def _encode_key_exchange(fields):
    value = bytes.fromhex(fields.get("reserved", "00000000"))
    if len(value) != 4:
        raise ValueError("key-exchange reserved must be 4 bytes")
    return value


RESPONSE_LAYOUT = ">BBHHH"  # key format, hash algorithm, key length, reserved, key slot


def _decode_key_response(body):
    need(body, 4, 8, "key-exchange response fixed part")
    key_format, algorithm, k, reserved, slot = struct.unpack_from(RESPONSE_LAYOUT, body, 4)
    # The hash length is not sent: it is what the head's length and pad leave.
    hash_length = len(body) - body[1] - 12 - k
    need(body, 12, k, "key bytes")
    need(body, 12 + k, hash_length, "key hash")
    fields = {"key_format": key_format, "key_hash_algorithm": algorithm, "reserved": reserved,
              "key_slot": slot, "key": body[12:12 + k].hex(), "key_hash": body[12 + k:12 + k + hash_length].hex()}
    return fields, 12 + k + hash_length


def _encode_key_response(fields):
    key, key_hash = hex_field(fields, "key"), hex_field(fields, "key_hash")
    return struct.pack(RESPONSE_LAYOUT, fields.get("key_format", 0), fields.get("key_hash_algorithm", 0),
                       len(key), fields.get("reserved", 0), fields.get("key_slot", 0)) + key + key_hash


SIGNATURE = ">BBHHH"  # algorithm, reserved, reserved, message length, signature length


def _decode_credential(body):
    need(body, 4, 4, "credential fixed part")
    flags, reserved, length = struct.unpack_from(">BBH", body, 4)
    need(body, 8, length, "encoded certificate")
    fields = {"flags": flags, "reserved": reserved, "encoded": body[8:8 + length].hex(), "signature": None}
    offset = 8 + length
    if flags & SIGNATURE_FOLLOWS:
        need(body, offset, 8, "digital signature fixed part")
        algorithm, r1, r2, m, s = struct.unpack_from(SIGNATURE, body, offset)
        need(body, offset + 8, m + s, "digital signature bytes")
        start = offset + 8
        fields["signature"] = {"algorithm": algorithm, "reserved": r1, "reserved2": r2,
                               "message": body[start:start + m].hex(),
                               "signature": body[start + m:start + m + s].hex()}
        offset = start + m + s
    return fields, offset


def _encode_credential(fields):
    encoded = hex_field(fields, "encoded")
    signature = fields.get("signature")
    flags = fields.get("flags", 0)
    if signature is None and flags & SIGNATURE_FOLLOWS:
        raise ValueError("credential flags 0x01 without a signature")
    out = struct.pack(">BBH", flags | (SIGNATURE_FOLLOWS if signature else 0),
                      fields.get("reserved", 0), len(encoded)) + encoded
    if signature:
        message, sig = hex_field(signature, "message"), hex_field(signature, "signature")
        out += struct.pack(SIGNATURE, signature.get("algorithm", 0), signature.get("reserved", 0),
                           signature.get("reserved2", 0), len(message), len(sig)) + message + sig
    return out


def _decode_path(data, offset):
    """One path record: flags, reserved byte, length, bytes."""
    need(data, offset, 4, "path record")
    flags, reserved, n = struct.unpack_from(">BBH", data, offset)
    need(data, offset + 4, n, "path bytes")
    return {"flags": flags, "reserved": reserved, "path": data[offset + 4:offset + 4 + n].hex()}, offset + 4 + n


def _encode_path(record, flags):
    path = hex_field(record, "path")
    return struct.pack(">BBH", flags, record.get("reserved", 0), len(path)) + path


def _decode_destination(body):
    return _decode_path(body, 4)


def _encode_destination(fields):
    return _encode_path(fields, fields.get("flags", 0))


def _decode_source(body):
    need(body, 4, 4, "source fixed part")
    flags, reserved, reserved2 = struct.unpack_from(">BBH", body, 4)
    fields = {"flags": flags, "reserved": reserved, "reserved2": reserved2, "paths": []}
    offset = 8
    more = flags & PATHS_FOLLOW
    while more:
        record, offset = _decode_path(body, offset)
        fields["paths"].append(record)
        more = record["flags"] & NEXT_PATH
    return fields, offset


def _encode_source(fields):
    paths = fields.get("paths", [])
    flags = fields.get("flags", 0)
    if flags & PATHS_FOLLOW and not paths:
        raise ValueError("source flags 0x01 without paths")
    out = struct.pack(">BBH", flags | (PATHS_FOLLOW if paths else 0), fields.get("reserved", 0),
                      fields.get("reserved2", 0))
    for i, record in enumerate(paths):
        following = NEXT_PATH if i + 1 < len(paths) else 0
        out += _encode_path(record, record.get("flags", 0) & ~NEXT_PATH | following)
    return out


NO_IO_EXTENSION = ">BBHI"  # flags, reserved, reserved, time to measure


def _decode_no_io(body):
    need(body, 4, 12, "no-application-I/O body")
    files, high, low = struct.unpack_from(">III", body, 4)
    fields = {"number_of_files": files, "file_length": (high << 32) | low, "extended": None}
    if len(body) != NO_IO_EXTENDED:
        return fields, NO_IO_PLAIN
    flags, reserved, reserved2, seconds = struct.unpack_from(NO_IO_EXTENSION, body, 16)
    fields["extended"] = {"flags": flags, "reserved": reserved, "reserved2": reserved2, "time_to_measure": seconds}
    return fields, NO_IO_EXTENDED


def _encode_no_io(fields):
    size = check_width(fields, "file_length", 64)
    out = struct.pack(">III", fields.get("number_of_files", 0), size >> 32, size & 0xFFFFFFFF)
    extended = fields.get("extended")
    if extended is not None:
        out += struct.pack(NO_IO_EXTENSION, *(extended.get(name, 0) for name in
                                              ("flags", "reserved", "reserved2", "time_to_measure")))
    return out


_compressor = _fixed(">BBH", ("flags", "algorithm", "levels"))


def _decode_compressor(body):
    fields, mean = _compressor[0](body)
    if fields["algorithm"] & ~COMPRESSOR_ALGORITHMS or fields["levels"] & ~COMPRESSOR_LEVELS:
        raise ValueError("compressor offer with algorithm 0x%02x, levels 0x%04x outside the defined bits"
                         % (fields["algorithm"], fields["levels"]))
    return fields, mean


def _decode_attribute(body):
    need(body, 4, 4, "application attribute fixed part")
    kind, ident, n = struct.unpack_from(">BBH", body, 4)
    need(body, 8, n, "application attribute value")
    if kind in ATTRIBUTE_WIDTHS and n not in (0, ATTRIBUTE_WIDTHS[kind]):
        raise ValueError("application attribute of type %d has a %d-byte value" % (kind, n))
    return {"type": kind, "id": ident, "value": body[8:8 + n].hex()}, 8 + n


def _encode_attribute(fields):
    value = hex_field(fields, "value")
    return struct.pack(">BBH", fields.get("type", 0), fields.get("id", 0), len(value)) + value


SECONDARY_LAYOUT = ">BBHHH"  # flags, shift, channel index, encrypted length, MAC length
# The optional parts of a secondary-channel request: flag, JSON name.
SECONDARY_PARTS = ((ENCRYPTED_FOLLOWS, "encrypted"), (MAC_FOLLOWS, "mac"))


def _decode_secondary(body):
    need(body, 4, 8, "secondary-channel request fixed part")
    flags, shift, index, e, m = struct.unpack_from(SECONDARY_LAYOUT, body, 4)
    if shift & 0x1F > MAX_SHIFT:
        raise ValueError("secondary-channel request id-encoded shift %d is over %d" % (shift & 0x1F, MAX_SHIFT))
    offset = 12 + (8 << (shift & 0x1F))
    need(body, 12, offset - 12, "id-encoded data")
    fields = {"flags": flags, "shift": shift, "channel_index": index, "id_encoded": body[12:offset].hex()}
    for (flag, name), length in zip(SECONDARY_PARTS, (e, m)):
        fields[name + "_length"] = length
        fields[name] = ""
        if flags & flag:
            need(body, offset, length, name)
            fields[name] = body[offset:offset + length].hex()
            offset += length
    return fields, offset


def _encode_secondary(fields):
    ident = hex_field(fields, "id_encoded")
    shift = fields.get("shift", (len(ident) // 8).bit_length() - 1)
    if not 0 <= shift & 0x1F <= MAX_SHIFT or len(ident) != 8 << (shift & 0x1F):
        raise ValueError("id-encoded data of %d bytes do not match shift %r" % (len(ident), shift))
    flags, parts, lengths = fields.get("flags", 0), b"", []
    for flag, name in SECONDARY_PARTS:
        value = hex_field(fields, name)
        if flags & flag:
            parts += value
            lengths.append(len(value))
        elif value:
            raise ValueError("secondary-channel request %s without flag 0x%02x" % (name, flag))
        else:
            lengths.append(fields.get(name + "_length", 0))
    return struct.pack(SECONDARY_LAYOUT, flags, shift, fields.get("channel_index", 0), *lengths) + ident + parts


# code -> (name, decode, encode)
BODIES = {
    5: ("destination", _decode_destination, _encode_destination),
    6: ("source", _decode_source, _encode_source),
    7: ("no_application_io", _decode_no_io, _encode_no_io),
    8: ("challenge",) + _two_strings("challenge", "realm"),
    9: ("challenge_response",) + _two_strings("response", "modifier"),
    10: ("block_cipher",) + _id_list(("flags", "flags_extension"), "ciphers"),
    12: ("compressor", _decode_compressor, _compressor[1]),
    14: ("message_digest",) + _id_list((), "digests"),
    16: ("key_exchange", _decode_key_exchange, _encode_key_exchange),
    17: ("key_exchange_response", _decode_key_response, _encode_key_response),
    18: ("x509_credential", _decode_credential, _encode_credential),
    19: ("protocol_version",) + _fixed(">BBBB", ("presence", "reserved", "first", "second")),
    25: ("application_attribute", _decode_attribute, _encode_attribute),
    29: ("secondary_channel_request", _decode_secondary, _encode_secondary),
    126: ("abort",) + _fixed(">HH", ("reason", "reserved")),
}


def decode_chain(data, offset, code, allowed):
    """The bodies from code on; returns (list, offset after the last)."""
    bodies = []
    while code != 0:
        if code not in allowed:
            raise ValueError("body code %d is not carried here (offset %d)" % (code, offset))
        need(data, offset, 4, "body head")
        head, pad, units = struct.unpack_from(">BBH", data, offset)
        if head & MUST_UNDERSTAND:
            raise ValueError("body at offset %d has the must-understand bit set" % offset)
        need(data, offset, units * 8, "body of %d units" % units)
        body = data[offset:offset + units * 8]
        name, decode, _ = BODIES[code]
        fields, mean = decode(body)
        if pad != -mean % 8 or units * 8 != mean + pad:
            raise ValueError("body %s at offset %d: head says %d units, pad %d; its fields take %d bytes"
                             % (name, offset, units, pad, mean))
        if any(body[mean:]):
            raise ValueError("body %s at offset %d has non-zero padding" % (name, offset))
        entry = {"code": code, "name": name, "next": head & 0x7F, "pad": pad, "units": units}
        entry.update(fields)
        bodies.append(entry)
        offset += units * 8
        code = head & 0x7F
    return bodies, offset


def encode_chain(bodies, allowed):
    """Bodies in list order; returns (first code, bytes)."""
    out = b""
    for i, body in enumerate(bodies):
        code = body.get("code")
        if code not in allowed:
            raise ValueError("body code %r is not carried here" % code)
        following = bodies[i + 1]["code"] if i + 1 < len(bodies) else 0
        content = BODIES[code][2](body)
        mean = 4 + len(content)
        if mean > 0xFFF8:
            raise ValueError("body %s of %d bytes is too long" % (BODIES[code][0], mean))
        pad = -mean % 8
        out += struct.pack(">BBH", following, pad, (mean + pad) // 8) + content + bytes(pad)
    return (bodies[0]["code"] if bodies else 0), out
import bodies_options  # noqa: E402,F401  (code 23)
import bodies_negotiation  # noqa: E402,F401  (codes 2, 11, 13, 15, 28)
