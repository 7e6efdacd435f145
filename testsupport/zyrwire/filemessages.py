"""The file messages' payloads: FILE REQUEST (0x41/0x42), FILE SYNC REQUEST
(0x43/0x44), DATA CHUNK (0x51/0x52), TEXT BLOCK (0x53/0x54), FILE RESPONSE
(0x61/0x62) and FILE SYNC RESPONSE (0x63/0x64), single and multiple forms.

decode(type, payload) returns a dict; encode(type, obj) the payload bytes.

Single forms: a fixed part, then a chain of bodies (bodies.decode_chain):
  0x41, 0x43, 0x63: first body code, flags, reserved (16), file sequence (32)
  0x61: the same and a reserved byte, then the 15-byte response element:
        response flags, 6 reserved bytes, acknowledgement sequence (64)
  0x51: first body code, then the 15-byte chunk header (digest id, digest
        length (16), file sequence, data offset (64)); after the last body
        the digest and the data up to the end, unpadded
  0x53: first body code (always 0), then one text block (flags, reserved,
        header and footer separators, sequence (16), length (16), text)
Multiple forms: the element code (68 per file, 71 per slice, 80 per text
block; 0 when empty) and seven bytes kept as `reserved`, then the
elements, each a run of bodies opened by a body of the element code.
"""
import struct

import bodies
import bodies_datachunk  # noqa: F401  (codes 67, 68, 71, 72, 79, 89)
import bodies_file  # noqa: F401  (codes 66, 69, 70, 73 to 78, 82, 84 to 88)
import bodies_operation  # noqa: F401  (code 127)
import bodies_paths  # noqa: F401  (codes 65, 80)
from bodies import decode_chain, encode_chain, need

FILE, SLICE, TEXT = 68, 71, 80
REQUEST_BODIES = (66, 77, 82, 84, 85, 86)
SINGLE_FIXED = ">BBHI"  # first body code, flags, reserved, file sequence
RESPONSE_ELEMENT = ">B6sQ"  # response flags, reserved, acknowledgement sequence
CHUNK_HEADER = ">BHIQ"  # digest id, digest length, file sequence, data offset
TEXT_HEAD = ">BBBBHH"  # flags, reserved, header and footer separators, sequence, length


def _file_request_element(codes):
    """68, an optional 78, one request body, optional 75 and 87, any 70,
    any 88, an optional 126: the only order a receiver takes."""
    at = 1
    if at < len(codes) and codes[at] == 78:
        at += 1
    if at >= len(codes) or codes[at] not in REQUEST_BODIES:
        raise ValueError("file request element without a request body: %r" % codes)
    at += 1
    for optional in (75, 87):
        if at < len(codes) and codes[at] == optional:
            at += 1
    for repeated in (70, 88):
        while at < len(codes) and codes[at] == repeated:
            at += 1
    if at < len(codes) and codes[at] == 126:
        at += 1
    if at != len(codes):
        raise ValueError("file request element out of order: %r" % codes)


def _opened_by(second, rest):
    def check(codes):
        if len(codes) < 2 or codes[1] != second or any(c not in rest for c in codes[2:]):
            raise ValueError("element %r: the file indicator must name %d, then only %r" % (codes, second, rest))
    return check


def _one_body(codes):
    if len(codes) != 1:
        raise ValueError("text block element %r" % codes)


def _slice(codes):
    if any(c not in (67, 72, 79) for c in codes[1:]):
        raise ValueError("slice element %r" % codes)


# multiple type -> (element code, codes carried, element check)
MULTIPLE = {
    0x42: (FILE, (68, 78) + REQUEST_BODIES + (75, 87, 70, 88, 126), _file_request_element),
    0x44: (FILE, (68, 73, 126), _opened_by(73, (126,))),
    0x52: (SLICE, (71, 72, 67, 79), _slice),
    0x54: (TEXT, (80,), _one_body),
    0x62: (FILE, (68, 69, 127, 76, 78, 87), _opened_by(69, (127, 76, 78, 87))),
    0x64: (FILE, (68, 74, 127), _opened_by(74, (127,))),
}
# single type -> codes carried by its chain
SINGLE = {
    0x41: (78, 65, 66, 77, 82, 84, 85, 86, 126, 75, 87, 70, 88),
    0x43: (73,),
    0x51: (72, 89, 67, 79),
    0x53: (),
    0x61: (127, 76, 87),
    0x63: (74, 127),
}


def _elements(chain, code):
    elements = []
    for body in chain:
        if body["code"] == code:
            elements.append([])
        elements[-1].append(body)
    return elements


def _decode_multiple(kind, payload):
    code, allowed, check = MULTIPLE[kind]
    need(payload, 0, 8, "multiple fixed part")
    first = payload[0]
    if first not in (0, code):
        raise ValueError("first element code %d, not %d" % (first, code))
    chain, end = decode_chain(payload, 8, first, allowed)
    if end != len(payload):
        raise ValueError("%d bytes follow the last element" % (len(payload) - end))
    elements = _elements(chain, code)
    for element in elements:
        check([b["code"] for b in element])
    return {"first": first, "reserved": payload[1:8].hex(), "elements": elements}


def _decode_single(kind, payload):
    allowed = SINGLE[kind]
    out = {}
    if kind == 0x51:
        need(payload, 0, 16, "data chunk fixed part")
        first = payload[0]
        algorithm, digest_length, sequence, offset = struct.unpack_from(CHUNK_HEADER, payload, 1)
        out.update(digest_algorithm=algorithm, file_sequence=sequence, data_offset=offset)
        at = 16
    elif kind == 0x53:
        need(payload, 0, 9, "text block fixed part")
        first = payload[0]
        flags, reserved, header, footer, sequence, length = struct.unpack_from(TEXT_HEAD, payload, 1)
        need(payload, 9, length, "text")
        out.update(flags=flags, reserved=reserved, header_separator=header, footer_separator=footer,
                   sequence=sequence, text=payload[9:9 + length].hex())
        if first != 0:
            raise ValueError("a single text block names body %d" % first)
        at = 9 + length
    else:
        size = 9 if kind == 0x61 else 8
        need(payload, 0, size, "fixed part")
        first, flags, reserved, sequence = struct.unpack_from(SINGLE_FIXED, payload, 0)
        out.update(flags=flags, reserved=reserved, file_sequence=sequence)
        at = size
        if kind == 0x61:
            out["reserved2"] = payload[8]
            need(payload, at, 15, "response element")
            response_flags, spare, ack = struct.unpack_from(RESPONSE_ELEMENT, payload, at)
            out.update(response_flags=response_flags, response_reserved=spare.hex(), acknowledgement_sequence=ack)
            at += 15
    chain, at = decode_chain(payload, at, first, allowed)
    out.update(next_body=first, bodies=chain)
    if kind == 0x51:
        need(payload, at, digest_length, "chunk digest")
        out["digest"] = payload[at:at + digest_length].hex()
        out["data"] = payload[at + digest_length:].hex()
    elif at != len(payload):
        raise ValueError("%d bytes follow the last body" % (len(payload) - at))
    return out


def decode(kind, payload):
    return _decode_multiple(kind, payload) if kind in MULTIPLE else _decode_single(kind, payload)


def _encode_multiple(kind, obj):
    code, allowed, check = MULTIPLE[kind]
    chain = [b for element in obj.get("elements", []) for b in element]
    for element in obj.get("elements", []):
        if not element or element[0].get("code") != code:
            raise ValueError("an element must open with code %d" % code)
        check([b["code"] for b in element])
    first, data = encode_chain(chain, allowed)
    return bytes([first]) + bytes.fromhex(obj.get("reserved", "00" * 7)) + data


def _encode_single(kind, obj):
    first, chain = encode_chain(obj.get("bodies", []), SINGLE[kind])
    if kind == 0x51:
        digest = bytes.fromhex(obj.get("digest", ""))
        head = struct.pack(CHUNK_HEADER, obj.get("digest_algorithm", 0), len(digest), obj.get("file_sequence", 0),
                           obj.get("data_offset", 0))
        return bytes([first]) + head + chain + digest + bytes.fromhex(obj.get("data", ""))
    if kind == 0x53:
        text = bytes.fromhex(obj.get("text", ""))
        return bytes([0]) + struct.pack(TEXT_HEAD, obj.get("flags", 0), obj.get("reserved", 0),
                                        obj.get("header_separator", 0), obj.get("footer_separator", 0),
                                        obj.get("sequence", 0), len(text)) + text
    out = struct.pack(SINGLE_FIXED, first, obj.get("flags", 0), obj.get("reserved", 0), obj.get("file_sequence", 0))
    if kind == 0x61:
        out += bytes([obj.get("reserved2", 0)])
        out += struct.pack(RESPONSE_ELEMENT, obj.get("response_flags", 0),
                           bytes.fromhex(obj.get("response_reserved", "00" * 6)), obj.get("acknowledgement_sequence", 0))
    return out + chain


def encode(kind, obj):
    return _encode_multiple(kind, obj) if kind in MULTIPLE else _encode_single(kind, obj)
