#!/usr/bin/env python3
"""An independent reading of the site-password block, for the obscurer's tests.

Reads a JSON list of requests on standard input and writes a JSON list of
answers, one per request:
  {"op": "encode", "key": K, "random": R, "compression": C, "protection": P, "plain": HEX}
      -> {"block": HEX}   (C: 0 automatic, 1 always, 2 never; P: 0 none, 1 checksum, 2 hash)
  {"op": "decode", "key": K, "block": HEX}
      -> {"plain": HEX, "error": E, "random": R}   (E: 0 none, 2 unknown version, 3 integrity)
      or {"plain": "", "error": null} for blocks shorter than three bytes
K is the 64-bit key as a decimal number; the key's byte i is bits 8i..8i+7.
"""
import hashlib
import json
import struct
import sys
import zlib


def crc16_x25(data):
    """CRC-16 of ISO 3309 (X.25): reflected polynomial 0x1021, initial and final 0xFFFF."""
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return crc ^ 0xFFFF


def key_bytes(key):
    return [(key >> (8 * i)) & 0xFF for i in range(8)]


def scramble(body, key):
    k = key_bytes(key)
    out, last = bytearray(), 0
    for i, b in enumerate(body):
        c = b ^ k[i % 8] ^ last
        out.append(c)
        last = c
    return bytes(out)


def unscramble(body, key):
    k = key_bytes(key)
    out, last = bytearray(), 0
    for i, c in enumerate(body):
        out.append(c ^ k[i % 8] ^ last)
        last = c
    return bytes(out)


def qt_compress(data):
    """Qt's compressed form: the plain length as 4 big-endian bytes, then a zlib stream (level 9).

    Qt writes no stream at all for empty input, only the four zero bytes."""
    if not data:
        return bytes(4)
    return struct.pack(">I", len(data)) + zlib.compress(data, 9)


def qt_uncompress(data):
    if len(data) < 4:
        return b""
    try:
        return zlib.decompress(data[4:])
    except zlib.error:
        return b""


def encode(key, random, compression, protection, plain):
    flags, payload = 0, plain
    if compression == 1:
        payload, flags = qt_compress(plain), flags | 0x01
    elif compression == 0:
        packed = qt_compress(plain)
        if len(packed) < len(plain):
            payload, flags = packed, flags | 0x01
    integrity = b""
    if protection == 1:
        integrity, flags = struct.pack(">H", crc16_x25(payload)), flags | 0x02
    elif protection == 2:
        integrity, flags = hashlib.sha1(payload).digest(), flags | 0x04
    body = bytes([random]) + integrity + payload
    return bytes([3, flags]) + scramble(body, key)


def decode(key, block):
    if len(block) < 3:
        return {"plain": "", "error": None}
    if block[0] != 3:
        return {"plain": "", "error": 2}
    flags = block[1]
    body = unscramble(block[2:], key)
    random, rest = body[0], body[1:]
    if flags & 0x02:
        if len(rest) < 2:
            return {"plain": "", "error": 3}
        stored, payload = rest[:2], rest[2:]
        if struct.unpack(">H", stored)[0] != crc16_x25(payload):
            return {"plain": "", "error": 3}
    elif flags & 0x04:
        if len(rest) < 20:
            return {"plain": "", "error": 3}
        stored, payload = rest[:20], rest[20:]
        if stored != hashlib.sha1(payload).digest():
            return {"plain": "", "error": 3}
    else:
        payload = rest
    if flags & 0x01:
        payload = qt_uncompress(payload)
    return {"plain": payload.hex(), "error": 0, "random": random}


def main():
    assert crc16_x25(b"123456789") == 0x906E
    answers = []
    for request in json.load(sys.stdin):
        if request["op"] == "encode":
            block = encode(int(request["key"]), request["random"], request["compression"], request["protection"],
                           bytes.fromhex(request["plain"]))
            answers.append({"block": block.hex()})
        else:
            answers.append(decode(int(request["key"]), bytes.fromhex(request["block"])))
    json.dump(answers, sys.stdout)


if __name__ == "__main__":
    main()
