"""WELCOME and HELLO payloads: a fixed head, the session properties, the
encoding list and the chain of extension bodies (bodies.py) each carries.

decode_welcome / decode_hello (payload) return a dict; encode_welcome /
encode_hello (obj) return the payload bytes and how many bytes more the
sender's length counts (the encoding list is counted 2 or 4 bytes longer
than it is written).
"""
import struct

from bodies import check_width, decode_chain, encode_chain, hex_field, need

MODIFIERS_FOLLOW = 0x80
LAST_MODIFIER = 0x40
WELCOME_BODIES = (8, 16, 18)
HELLO_BODIES = (5, 6, 7, 9, 10, 12, 14, 17, 19, 25, 29, 126)
KEY_EXCHANGE_RESPONSE = 17
MAX_KEY_EXCHANGE_RESPONSES = 2


# --- session properties and encoding list


def _decode_session(data, offset):
    need(data, offset, 12, "session properties")
    kelv, reserved, flags, high, low = struct.unpack_from(">HBBII", data, offset)
    session = {"kelv_cong_mode": kelv, "reserved": reserved, "flags": flags,
               "buffer_size": (high << 32) | low, "modifiers": []}
    offset += 12
    last = not flags & MODIFIERS_FOLLOW
    while not last:
        need(data, offset, 8, "environment modifier")
        mflags, command, error, n, v = struct.unpack_from(">BBHHH", data, offset)
        need(data, offset + 8, n + v, "environment modifier name and value")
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
    size = check_width(session, "buffer_size", 64)
    out = struct.pack(">HBBII", session.get("kelv_cong_mode", 0), session.get("reserved", 0), flags,
                      size >> 32, size & 0xFFFFFFFF)
    for modifier in modifiers:
        name, value = hex_field(modifier, "name"), hex_field(modifier, "value")
        out += struct.pack(">BBHHH", modifier.get("flags", 0), modifier.get("command", 0),
                           modifier.get("error_code", 0), len(name), len(value)) + name + value
    return out


def _decode_encodings(data, offset):
    need(data, offset, 2, "encoding count")
    (count,) = struct.unpack_from(">H", data, offset)
    need(data, offset + 2, 2 * count, "encoding list")
    return list(struct.unpack_from(">%dH" % count, data, offset + 2)), offset + 2 + 2 * count


def encodings_overcount(count):
    """Bytes the sender's length counts beyond the 2 + 2N it writes."""
    return 4 if count % 2 else 2


# --- the two messages: a head of their own, then the same structure


def _decode(payload, what, head_size, decode_head, allowed):
    need(payload, 0, head_size, what + " fixed head")
    obj = {"next_body": payload[0]}
    obj.update(decode_head(payload))
    obj["session"], offset = _decode_session(payload, head_size)
    obj["encodings"], offset = _decode_encodings(payload, offset)
    obj["bodies"], offset = decode_chain(payload, offset, payload[0], allowed)
    if offset != len(payload):
        raise ValueError("%d bytes follow the %s's last body" % (len(payload) - offset, what))
    obj["overcount"] = encodings_overcount(len(obj["encodings"]))
    return obj


def _encode(obj, encode_head, allowed):
    encodings = obj.get("encodings", [])
    try:
        first, chain = encode_chain(obj.get("bodies", []), allowed)
        out = bytes([first]) + encode_head(obj) + _encode_session(obj.get("session", {}))
        out += struct.pack(">H%dH" % len(encodings), len(encodings), *encodings) + chain
    except struct.error as err:
        raise ValueError("a field does not fit its width: %s" % err) from err
    return out, encodings_overcount(len(encodings))


def _decode_welcome_head(payload):
    return {"reserved": payload[1:4].hex()}


def _encode_welcome_head(welcome):
    reserved = bytes.fromhex(welcome.get("reserved", "000000"))
    if len(reserved) != 3:
        raise ValueError("WELCOME reserved must be 3 bytes")
    return reserved


def decode_welcome(payload):
    return _decode(payload, "WELCOME", 4, _decode_welcome_head, WELCOME_BODIES)


def encode_welcome(welcome):
    return _encode(welcome, _encode_welcome_head, WELCOME_BODIES)


HELLO_HEAD = ">BBBHHI"  # flags, reserved, application type, modes, reserved, options
# Modes word: copy in bits 15-10, overwrite in 9-4, fault action in 3-0.
MODES = (("mode_copy", 10, 6), ("mode_overwrite", 4, 6), ("mode_fault_action", 0, 4))


def _decode_hello_head(payload):
    flags, reserved, app_type, modes, reserved2, options = struct.unpack_from(HELLO_HEAD, payload, 1)
    head = {"flags": flags, "reserved": reserved, "application_type": app_type,
            "reserved2": reserved2, "options": options}
    head.update((name, (modes >> shift) & ((1 << bits) - 1)) for name, shift, bits in MODES)
    return head


def _encode_hello_head(hello):
    modes = 0
    for name, shift, bits in MODES:
        modes |= check_width(hello, name, bits) << shift
    return struct.pack(HELLO_HEAD, hello.get("flags", 0), hello.get("reserved", 0),
                       hello.get("application_type", 0), modes, hello.get("reserved2", 0),
                       hello.get("options", 0))


def decode_hello(payload):
    hello = _decode(payload, "HELLO", 12, _decode_hello_head, HELLO_BODIES)
    responses = sum(body["code"] == KEY_EXCHANGE_RESPONSE for body in hello["bodies"])
    if responses > MAX_KEY_EXCHANGE_RESPONSES:
        raise ValueError("HELLO carries %d key-exchange responses, at most %d are read"
                         % (responses, MAX_KEY_EXCHANGE_RESPONSES))
    return hello


def encode_hello(hello):
    return _encode(hello, _encode_hello_head, HELLO_BODIES)
