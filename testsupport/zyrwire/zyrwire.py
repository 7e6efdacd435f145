#!/usr/bin/env python3
"""Independent reader and writer of the Zyr message framing, for tests.

decode(data) takes the bytes of one whole message and returns its header
fields, extension headers and payload as a dict; encode(fields) writes such a
dict back to bytes. NOP payloads are decoded field by field, COMPRESSED and
SECURE ones as envelopes around the message they carry (envelope.py),
WELCOME's by its structure (handshake.py); every message's payload but NOP's
is also kept as hex. Any inconsistency raises
ValueError.

Command line (options in README.md):
    zyrwire.py decode [options]   hex on stdin -> one JSON object on stdout
    zyrwire.py encode [options]   JSON object on stdin -> hex on stdout
"""
import argparse
import json
import struct
import sys

import envelope
import handshake

MAGIC = 0x13
DEFAULT_VERSION = 0x19  # version 3.1
CMD_TYPED = 0x80
SIGNAL_RESET = 0x01
JUMBO_FROM = 0x10000
MAX_LENGTH_BEFORE_JUMBO = 0xFFFFFFFA

TYPE_NAMES = {
    0x01: "WELCOME",
    0x02: "HELLO",
    0x03: "REQUEST",
    0x21: "RESPONSE",
    0x41: "FILE_REQUEST",
    0x42: "MULTIPLE_FILE_REQUEST",
    0x43: "FILE_SYNC_REQUEST",
    0x44: "MULTIPLE_FILE_SYNC_REQUEST",
    0x51: "DATA_CHUNK",
    0x52: "MULTIPLE_DATA_CHUNK",
    0x53: "TEXT_BLOCK",
    0x54: "MULTIPLE_TEXT_BLOCK",
    0x61: "FILE_RESPONSE",
    0x62: "MULTIPLE_FILE_RESPONSE",
    0x63: "FILE_SYNC_RESPONSE",
    0x64: "MULTIPLE_FILE_SYNC_RESPONSE",
    0x71: "NOP",
    0x7E: "COMPRESSED",
    0x7F: "SECURE",
}
TYPE_NOP = 0x71
TYPE_WELCOME = 0x01
# Messages whose length field counts more than they write; read by structure.
HANDSHAKES = {TYPE_WELCOME: ("welcome", handshake.decode_welcome, handshake.encode_welcome)}
TYPE_COMPRESSED = 0x7E
TYPE_SECURE = 0x7F
# Envelope type -> (JSON key, body-encoding flag, field that carries the
# envelope's data as given, types it may not carry).
ENVELOPES = {
    TYPE_COMPRESSED: ("compressed", 0x80, "data", (TYPE_COMPRESSED, TYPE_SECURE)),
    TYPE_SECURE: ("secure", 0x40, "ciphertext", (TYPE_SECURE,)),
}

# Extension headers: code -> (name, struct layout after the 2-byte head,
# field names). The length byte of each kind is its size / 4.
EXTENSIONS = {
    1: ("jumbo", ">H", ("length_high",)),
    2: ("session", ">HI", ("sequence", "descriptor")),
    127: ("reset", ">H", ("reason",)),
    6: ("body_encoding", ">BBI", ("encoding_flags", "command_type", "sequence")),
    7: ("operation_indicator", ">H", ("sequence",)),
    8: ("message_sequence", ">HII", ("reserved", "sequence", "ack")),
}
SEND_ORDER = (1, 2, 127, 6, 7, 8)
CODE_JUMBO = 1
CODE_BODY_ENCODING = 6
MUST_UNDERSTAND = 0x80

BODY_ABORT = 126
ABORT_LAYOUT = ">BBHHH"  # head byte, pad, length in 8-byte units, reason, reserved


def _ext_size(code):
    return 2 + struct.calcsize(EXTENSIONS[code][1])


def _need(data, offset, size, what):
    if offset + size > len(data):
        raise ValueError(
            "%s needs %d bytes at offset %d, the message has %d" % (what, size, offset, len(data))
        )


def _decode_extensions(data, code):
    offset = 12
    extensions = []
    while code != 0:
        if code not in EXTENSIONS:
            raise ValueError("undefined extension header code %d at offset %d" % (code, offset))
        name, layout, names = EXTENSIONS[code]
        size = _ext_size(code)
        _need(data, offset, size, "extension header %s" % name)
        head, units = data[offset], data[offset + 1]
        if units * 4 != size:
            raise ValueError(
                "extension header %s has length byte %d, expected %d" % (name, units, size // 4)
            )
        ext = {
            "code": code,
            "name": name,
            "must_understand": bool(head & MUST_UNDERSTAND),
            "next": head & 0x7F,
            "units": units,
        }
        ext.update(zip(names, struct.unpack_from(layout, data, offset + 2)))
        extensions.append(ext)
        offset += size
        code = ext["next"]
    return extensions, offset


def _decode_nop(data, offset):
    _need(data, offset, 4, "NOP fixed part")
    next_body, flags, reserved = struct.unpack_from(">BBH", data, offset)
    nop = {"next_body": next_body, "flags": flags, "reserved": reserved, "abort": None}
    offset += 4
    code = next_body
    while code != 0:
        if code != BODY_ABORT:
            raise ValueError("undefined NOP body code %d at offset %d" % (code, offset))
        _need(data, offset, 8, "abort body")
        head, pad, units, reason, reserved = struct.unpack_from(ABORT_LAYOUT, data, offset)
        if head & MUST_UNDERSTAND:
            raise ValueError("abort body at offset %d has the must-understand bit set" % offset)
        # A later abort body replaces an earlier one, as the receiver keeps it.
        nop["abort"] = {"pad": pad, "units": units, "reason": reason, "reserved": reserved}
        offset += 8
        code = head & 0x7F
    return nop, offset


def _body_encoding(extensions):
    """(sequence, command type) of the body-encoding header; (0, 0) without one."""
    found = (0, 0)
    for ext in extensions:
        if ext.get("code") == CODE_BODY_ENCODING:
            found = (ext.get("sequence", 0), ext.get("command_type", 0))
    return found


def decode(data, channel=None, sequence=None, inflate_cap=envelope.DEFAULT_INFLATE_CAP):
    """Decode one whole message; raise ValueError when it is inconsistent.

    A SECURE message is decrypted and checked when channel (envelope.make_channel)
    is given, against the expected sequence (None: the one it carries); a
    COMPRESSED message is inflated to at most inflate_cap bytes.
    """
    return _decode(bytes(data), channel, sequence, inflate_cap, None)


def _decode(data, channel, sequence, inflate_cap, carrier):
    _need(data, 0, 12, "protocol and message header")
    magic, version, reserved, flags, word0, word1 = struct.unpack_from(">BBBBII", data, 0)
    if magic != MAGIC:
        raise ValueError("wrong magic 0x%02x, expected 0x%02x" % (magic, MAGIC))
    command = word0 >> 24
    typed = bool(command & CMD_TYPED)
    low7 = command & 0x7F
    if typed and low7 not in TYPE_NAMES:
        raise ValueError("unknown message type 0x%02x" % low7)
    if not typed and low7 == 0:
        raise ValueError("message header 0x%08x is neither a typed message nor a signal" % word0)
    if carrier is not None and typed and low7 in ENVELOPES[carrier][3]:
        raise ValueError("a %s message cannot carry a %s message" % (TYPE_NAMES[carrier], TYPE_NAMES[low7]))
    extensions, offset = _decode_extensions(data, word1 & 0xFF)
    high = 0
    for ext in extensions:
        if ext["code"] == CODE_JUMBO:
            high = ext["length_high"]
    length = (word0 & 0xFFFF) | (high << 16)
    by_structure = typed and low7 in HANDSHAKES
    if length != len(data) and not by_structure:
        raise ValueError("message length %d does not match the %d bytes given" % (length, len(data)))
    fields = {
        "magic": magic,
        "version": version,
        "version_number": version >> 3,
        "version_revision": version & 7,
        "reserved": reserved,
        "flags": flags,
        "command": command,
        "typed": typed,
        "type": low7 if typed else 0,
        "signal_flags": 0 if typed else low7,
        "reset": not typed and bool(low7 & SIGNAL_RESET),
        "name": TYPE_NAMES[low7] if typed else "SIGNAL",
        "command_reserved": (word0 >> 16) & 0xFF,
        "length_low": word0 & 0xFFFF,
        "next_reserved": word1 >> 8,
        "first_extension": word1 & 0xFF,
        "extensions": extensions,
        "length": length,
    }
    if typed and low7 == TYPE_NOP:
        fields["nop"], offset = _decode_nop(data, offset)
        if offset != length:
            raise ValueError("%d bytes follow the NOP's last body" % (length - offset))
    else:
        payload = data[offset:]
        fields["payload"] = payload.hex()
        if not typed and offset != length:
            raise ValueError("%d bytes follow the signal's headers" % (length - offset))
        if by_structure:
            fields[HANDSHAKES[low7][0]] = HANDSHAKES[low7][1](payload)
            fields["structural_length"] = len(data)
        if typed and low7 in ENVELOPES:
            fields[ENVELOPES[low7][0]] = _decode_envelope(low7, payload, extensions, channel, sequence, inflate_cap)
    return fields


def _decode_envelope(kind, payload, extensions, channel, sequence, inflate_cap):
    def decode_inner(inner):
        return _decode(inner, channel, sequence, inflate_cap, kind)

    if kind == TYPE_COMPRESSED:
        return envelope.decode_compressed(payload, decode_inner, inflate_cap)
    return envelope.decode_secure(payload, _body_encoding(extensions), channel, sequence, decode_inner)


def _field(fields, name, default, maximum):
    value = fields.get(name, default)
    if not isinstance(value, int) or not 0 <= value <= maximum:
        raise ValueError("field %s = %r is not in 0..%d" % (name, value, maximum))
    return value


def _extensions_by_code(extensions):
    by_code = {}
    for ext in extensions:
        code = ext.get("code")
        if code not in EXTENSIONS:
            raise ValueError("undefined extension header code %r" % code)
        if code in by_code:
            raise ValueError("extension header code %d given twice" % code)
        by_code[code] = ext
    return by_code


def _is_typed(fields):
    return fields.get("typed", "type" in fields)


def _encode_envelope(kind, obj, extensions, channel, sequence):
    """The payload of a COMPRESSED or SECURE message. Without its data as
    given, the carried message (inner) is encoded and wrapped, and a
    body-encoding header added to extensions when it has none."""
    _, flag, given, _ = ENVELOPES[kind]
    inner = None
    if given not in obj:
        if "inner" not in obj:
            raise ValueError("an envelope needs %s or inner" % given)
        inner = encode(obj["inner"], channel, sequence)
        if not any(ext.get("code") == CODE_BODY_ENCODING for ext in extensions):
            extensions.append({
                "code": CODE_BODY_ENCODING,
                "encoding_flags": flag,
                "command_type": inner[4] & 0x7F,
                "sequence": sequence if kind == TYPE_SECURE else 0,
            })
    if kind == TYPE_COMPRESSED:
        return envelope.encode_compressed(obj, inner)
    return envelope.encode_secure(obj, _body_encoding(extensions), channel, inner)


def _encode_payload(fields, extensions, channel, sequence):
    """The payload, and how many bytes more than it the length counts."""
    kind = fields.get("type") if _is_typed(fields) else None
    if kind in ENVELOPES and ENVELOPES[kind][0] in fields:
        return _encode_envelope(kind, fields[ENVELOPES[kind][0]], extensions, channel, sequence), 0
    if kind in HANDSHAKES and HANDSHAKES[kind][0] in fields:
        return HANDSHAKES[kind][2](fields[HANDSHAKES[kind][0]])
    if kind == TYPE_NOP:
        nop = fields.get("nop") or {}
        abort = nop.get("abort")
        out = struct.pack(
            ">BBH", BODY_ABORT if abort else 0, nop.get("flags", 0), nop.get("reserved", 0)
        )
        if abort:
            out += struct.pack(
                ABORT_LAYOUT,
                0,
                abort.get("pad", 0),
                abort.get("units", 1),
                abort.get("reason", 0),
                abort.get("reserved", 0),
            )
        return out, 0
    return bytes.fromhex(fields.get("payload", "")), 0


def encode(fields, channel=None, sequence=0):
    """Write a message from fields as decode returns them.

    Derived fields (length, length_low, first_extension, next, units,
    length_high, name, command, version_number, version_revision, reset) are
    computed, not read. Extension headers go out in the sending order, each
    kind at most once. The jumbo frame header is added exactly when the
    message needs it; an entry for it in the input only carries its
    must-understand bit. A COMPRESSED or SECURE message is written from its
    envelope object when there is one (see _encode_envelope; channel and
    sequence serve a SECURE message built from its inner message), else from
    payload.
    """
    if _is_typed(fields):
        command = CMD_TYPED | _field(fields, "type", 0, 0x7F)
    else:
        command = _field(fields, "signal_flags", SIGNAL_RESET, 0x7F)
    extensions = list(fields.get("extensions", []))
    payload, overcount = _encode_payload(fields, extensions, channel, sequence)
    by_code = _extensions_by_code(extensions)
    jumbo = by_code.pop(CODE_JUMBO, None)
    chain = [(code, by_code[code]) for code in SEND_ORDER if code in by_code]
    length = 12 + sum(_ext_size(code) for code, _ in chain) + len(payload) + overcount
    if length > MAX_LENGTH_BEFORE_JUMBO:
        raise ValueError("message length %d is over the maximum" % length)
    if length >= JUMBO_FROM:
        length += _ext_size(CODE_JUMBO)
        chain.insert(0, (CODE_JUMBO, dict(jumbo or {}, length_high=length >> 16)))
    elif jumbo is not None:
        raise ValueError("a jumbo frame header is only sent with 65536 bytes or more")

    word0 = (command << 24) | (_field(fields, "command_reserved", 0, 0xFF) << 16) | (length & 0xFFFF)
    word1 = (_field(fields, "next_reserved", 0, 0xFFFFFF) << 8) | (chain[0][0] if chain else 0)
    out = struct.pack(
        ">BBBBII",
        fields.get("magic", MAGIC),
        fields.get("version", DEFAULT_VERSION),
        fields.get("reserved", 0),
        fields.get("flags", 0),
        word0,
        word1,
    )
    for i, (code, ext) in enumerate(chain):
        _, layout, names = EXTENSIONS[code]
        following = chain[i + 1][0] if i + 1 < len(chain) else 0
        head = (MUST_UNDERSTAND if ext.get("must_understand") else 0) | following
        out += struct.pack(">BB", head, _ext_size(code) // 4)
        out += struct.pack(layout, *(ext.get(name, 0) for name in names))
    return out + payload


def _parse_args(argv):
    parser = argparse.ArgumentParser(prog="zyrwire.py")
    parser.add_argument("command", choices=("decode", "encode"))
    parser.add_argument("--key", type=bytes.fromhex, help="SECURE key, hex")
    parser.add_argument("--cipher", type=lambda text: int(text, 0), help="block cipher id")
    parser.add_argument("--digest", type=lambda text: int(text, 0), default=7, help="digest id")
    parser.add_argument("--aad", type=bytes.fromhex, default=b"", help="GCM additional data, hex")
    parser.add_argument("--no-integrity", action="store_true", help="no MAC with CBC and CTR")
    parser.add_argument("--sequence", type=int, help="expected (decode) or sent (encode) sequence")
    parser.add_argument("--inflate-cap", type=int, default=envelope.DEFAULT_INFLATE_CAP)
    args = parser.parse_args(argv[1:])
    if (args.key is None) != (args.cipher is None):
        parser.error("--key and --cipher go together")
    return args


def main(argv):
    args = _parse_args(argv)
    text = sys.stdin.read()
    try:
        channel = None
        if args.key is not None:
            channel = envelope.make_channel(args.cipher, args.key, args.digest, not args.no_integrity, args.aad)
        if args.command == "decode":
            data = bytes.fromhex("".join(text.split()))
            print(json.dumps(decode(data, channel, args.sequence, args.inflate_cap), sort_keys=True))
        else:
            print(encode(json.loads(text), channel, args.sequence or 0).hex())
    except (ValueError, KeyError, TypeError, struct.error) as err:
        sys.stderr.write("zyrwire: %s\n" % err)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
