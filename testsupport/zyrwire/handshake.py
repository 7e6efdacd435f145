"""WELCOME payload: fixed head, session properties, encoding list and the
chain of extension bodies it carries.

decode_welcome(payload) returns a dict; encode_welcome(obj) returns the
payload bytes and how many bytes more the sender's length counts (the
encoding list is counted 2 or 4 bytes longer than it is written).
"""
import struct

MUST_UNDERSTAND = 0x80
SIGNATURE_FOLLOWS = 0x01
MODIFIERS_FOLLOW = 0x80
LAST_MODIFIER = 0x40


def _need(data, offset, size, what):
    if size < 0 or offset + size > len(data):
        raise ValueError("%s needs %d bytes at offset %d, %d are there" % (what, size, offset, len(data)))


def _bytes_field(obj, name):
    return bytes.fromhex(obj.get(name, ""))


# --- bodies: decode(body) -> (fields, mean length), encode(fields) -> content after the head


def _two_strings(first, second):
    """Challenge (8) and challenge response (9): flags, reserved byte,
    options, two lengths, two byte strings."""

    def decode(body):
        _need(body, 4, 8, "body fixed part")
        flags, reserved, options, n1, n2 = struct.unpack_from(">BBHHH", body, 4)
        _need(body, 12, n1 + n2, "body strings")
        fields = {"flags": flags, "reserved": reserved, "options": options,
                  first: body[12:12 + n1].hex(), second: body[12 + n1:12 + n1 + n2].hex()}
        return fields, 12 + n1 + n2

    def encode(fields):
        one, two = _bytes_field(fields, first), _bytes_field(fields, second)
        return struct.pack(">BBHHH", fields.get("flags", 0), fields.get("reserved", 0),
                           fields.get("options", 0), len(one), len(two)) + one + two

    return decode, encode


def _decode_key_exchange(body):
    _need(body, 4, 4, "key-exchange body")
    return {"reserved": body[4:8].hex()}, 8


def _encode_key_exchange(fields):
    value = bytes.fromhex(fields.get("reserved", "00000000"))
    if len(value) != 4:
        raise ValueError("key-exchange reserved must be 4 bytes")
    return value


SIGNATURE = ">BBHHH"  # algorithm, reserved, reserved, message length, signature length


def _decode_credential(body):
    _need(body, 4, 4, "credential fixed part")
    flags, reserved, length = struct.unpack_from(">BBH", body, 4)
    _need(body, 8, length, "encoded certificate")
    fields = {"flags": flags, "reserved": reserved, "encoded": body[8:8 + length].hex(), "signature": None}
    offset = 8 + length
    if flags & SIGNATURE_FOLLOWS:
        _need(body, offset, 8, "digital signature fixed part")
        algorithm, r1, r2, m, s = struct.unpack_from(SIGNATURE, body, offset)
        _need(body, offset + 8, m + s, "digital signature bytes")
        start = offset + 8
        fields["signature"] = {"algorithm": algorithm, "reserved": r1, "reserved2": r2,
                               "message": body[start:start + m].hex(),
                               "signature": body[start + m:start + m + s].hex()}
        offset = start + m + s
    return fields, offset


def _encode_credential(fields):
    encoded = _bytes_field(fields, "encoded")
    signature = fields.get("signature")
    flags = fields.get("flags", 0)
    if signature is None and flags & SIGNATURE_FOLLOWS:
        raise ValueError("credential flags 0x01 without a signature")
    out = struct.pack(">BBH", flags | (SIGNATURE_FOLLOWS if signature else 0),
                      fields.get("reserved", 0), len(encoded)) + encoded
    if signature:
        message, sig = _bytes_field(signature, "message"), _bytes_field(signature, "signature")
        out += struct.pack(SIGNATURE, signature.get("algorithm", 0), signature.get("reserved", 0),
                           signature.get("reserved2", 0), len(message), len(sig)) + message + sig
    return out


BODIES = {
    8: ("challenge",) + _two_strings("challenge", "realm"),
    16: ("key_exchange", _decode_key_exchange, _encode_key_exchange),
    18: ("x509_credential", _decode_credential, _encode_credential),
}
WELCOME_BODIES = (8, 16, 18)


def _decode_chain(data, offset, code, allowed):
    bodies = []
    while code != 0:
        if code not in allowed:
            raise ValueError("body code %d is not carried here (offset %d)" % (code, offset))
        _need(data, offset, 4, "body head")
        head, pad, units = struct.unpack_from(">BBH", data, offset)
        if head & MUST_UNDERSTAND:
            raise ValueError("body at offset %d has the must-understand bit set" % offset)
        _need(data, offset, units * 8, "body of %d units" % units)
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


def _encode_chain(bodies, allowed):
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


# --- session properties and encoding list


def _decode_session(data, offset):
    _need(data, offset, 12, "session properties")
    kelv, reserved, flags, high, low = struct.unpack_from(">HBBII", data, offset)
    session = {"kelv_cong_mode": kelv, "reserved": reserved, "flags": flags,
               "buffer_size": (high << 32) | low, "modifiers": []}
    offset += 12
    last = not flags & MODIFIERS_FOLLOW
    while not last:
        _need(data, offset, 8, "environment modifier")
        mflags, command, error, n, v = struct.unpack_from(">BBHHH", data, offset)
        _need(data, offset + 8, n + v, "environment modifier name and value")
        start = offset + 8
        session["modifiers"].append({"flags": mflags, "command": command, "error_code": error,
                                     "name": data[start:start + n].hex(),
                                     "value": data[start + n:start + n + v].hex()})
        offset = start + n + v
        last = mflags & LAST_MODIFIER
    return session, offset


def _encode_session(session):
    modifiers = session.get("modifiers", [])
    flags = session.get("flags", 0) | (MODIFIERS_FOLLOW if modifiers else 0)
    if flags & MODIFIERS_FOLLOW and not modifiers:
        raise ValueError("session flag 0x80 without environment modifiers")
    size = session.get("buffer_size", 0)
    out = struct.pack(">HBBII", session.get("kelv_cong_mode", 0), session.get("reserved", 0), flags,
                      size >> 32, size & 0xFFFFFFFF)
    for modifier in modifiers:
        name, value = _bytes_field(modifier, "name"), _bytes_field(modifier, "value")
        out += struct.pack(">BBHHH", modifier.get("flags", 0), modifier.get("command", 0),
                           modifier.get("error_code", 0), len(name), len(value)) + name + value
    return out


def _decode_encodings(data, offset):
    _need(data, offset, 2, "encoding count")
    (count,) = struct.unpack_from(">H", data, offset)
    _need(data, offset + 2, 2 * count, "encoding list")
    return list(struct.unpack_from(">%dH" % count, data, offset + 2)), offset + 2 + 2 * count


def encodings_overcount(count):
    """Bytes the sender's length counts beyond the 2 + 2N it writes."""
    return 4 if count % 2 else 2


# --- WELCOME


def decode_welcome(payload):
    _need(payload, 0, 4, "WELCOME fixed head")
    welcome = {"next_body": payload[0], "reserved": payload[1:4].hex()}
    welcome["session"], offset = _decode_session(payload, 4)
    welcome["encodings"], offset = _decode_encodings(payload, offset)
    welcome["bodies"], offset = _decode_chain(payload, offset, payload[0], WELCOME_BODIES)
    if offset != len(payload):
        raise ValueError("%d bytes follow the WELCOME's last body" % (len(payload) - offset))
    welcome["overcount"] = encodings_overcount(len(welcome["encodings"]))
    return welcome


def encode_welcome(welcome):
    reserved = bytes.fromhex(welcome.get("reserved", "000000"))
    if len(reserved) != 3:
        raise ValueError("WELCOME reserved must be 3 bytes")
    encodings = welcome.get("encodings", [])
    first, chain = _encode_chain(welcome.get("bodies", []), WELCOME_BODIES)
    out = bytes([first]) + reserved + _encode_session(welcome.get("session", {}))
    out += struct.pack(">H%dH" % len(encodings), len(encodings), *encodings) + chain
    return out, encodings_overcount(len(encodings))
