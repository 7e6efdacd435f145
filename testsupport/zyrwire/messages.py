"""REQUEST (0x03) and RESPONSE (0x21) payloads: a 4-byte fixed part (first
body code, flags, two reserved bytes) and a chain of extension bodies.

decode (type, payload) returns a dict; encode (type, obj) the payload bytes
with the bodies in list order.
"""
import struct

from bodies import decode_chain, encode_chain, need

TYPE_REQUEST = 0x03
TYPE_RESPONSE = 0x21
REQUEST_BODIES = (5, 81, 6, 9, 18, 16, 126, 19, 80, 20, 65, 83, 21, 22, 25, 23, 27)
RESPONSE_BODIES = (2, 8, 11, 13, 15, 17, 127, 126, 19, 25, 26, 23, 27, 6, 28)
KEY_EXCHANGE_RESPONSE = 17
# type -> (name, bodies carried, repeatable codes; others at most once, the
# key exchange response twice)
MESSAGES = {
    TYPE_REQUEST: ("request", REQUEST_BODIES, (18, 25, 23)),
    TYPE_RESPONSE: ("response", RESPONSE_BODIES, (25, 26, 23, 28)),
}


def decode(kind, payload):
    name, allowed, repeatable = MESSAGES[kind]
    need(payload, 0, 4, name + " fixed part")
    first, flags, reserved = struct.unpack_from(">BBH", payload, 0)
    bodies, offset = decode_chain(payload, 4, first, allowed)
    if offset != len(payload):
        raise ValueError("%d bytes follow the %s's last body" % (len(payload) - offset, name))
    for code in allowed:
        count = sum(1 for b in bodies if b["code"] == code)
        most = 2 if code == KEY_EXCHANGE_RESPONSE else 1
        if code not in repeatable and count > most:
            raise ValueError("%d bodies of code %d in one %s" % (count, code, name))
    return {"next_body": first, "flags": flags, "reserved": reserved, "bodies": bodies}


def encode(kind, obj):
    _, allowed, _ = MESSAGES[kind]
    first, chain = encode_chain(obj.get("bodies", []), allowed)
    return struct.pack(">BBH", first, obj.get("flags", 0), obj.get("reserved", 0)) + chain
