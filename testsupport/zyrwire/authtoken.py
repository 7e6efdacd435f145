"""Authentication tokens as a challenge or a response carries them.

Every token is a 4-byte header (type, module, a reserved byte, flags: 0x80 in
a challenge, 0x40 in a response) and its kind's payload, big-endian; tokens
follow each other without separator. decode(data) returns a list of dicts,
encode(tokens) the bytes of a list of such dicts.

  type 1 PLAIN        challenge: nothing; response: u16 n, n password bytes
  type 2 HASHED       challenge: algorithm, 3 reserved bytes;
                      response: algorithm, 0, u16 n, n digest bytes
  type 3 ENCRYPTED    challenge: cipher, digest, 2 reserved bytes;
                      response: cipher, digest, u16 N, 2 reserved, u16 C,
                      C bytes (IV and ciphertext), N nonce bytes, 32 digest
                      bytes (digest algorithm 1, SHA-256)
  type 4 PKA          challenge: nothing; response: algorithm, 0, u16 C,
                      u16 M, u16 S, certificate, message, signature
  type 5 KIND_DIGEST  both: sub-type, 0, u16 n, n data bytes
"""
import struct

CHALLENGE = 0x80
RESPONSE = 0x40
DIGEST_LENGTH = 32


class TokenError(ValueError):
    pass


def _take(data, at, n, what):
    if len(data) - at < n:
        raise TokenError("short %s" % what)
    return data[at:at + n], at + n


def _decode_one(data, at):
    head, at = _take(data, at, 4, "header")
    kind, module, flags = head[0], head[1], head[3]
    challenge = bool(flags & CHALLENGE)
    t = {"type": kind, "module": module, "challenge": challenge}
    if kind in (1, 4) and challenge:
        return t, at
    if kind == 1:
        n, at = _take(data, at, 2, "password length")
        t["password"], at = _take(data, at, struct.unpack(">H", n)[0], "password")
    elif kind == 2:
        p, at = _take(data, at, 4, "hashed head")
        t["algorithm"] = p[0]
        if not challenge:
            t["hash"], at = _take(data, at, struct.unpack(">H", p[2:4])[0], "hash")
    elif kind == 3:
        if challenge:
            p, at = _take(data, at, 4, "encrypted head")
            t["cipher"], t["digest_algorithm"] = p[0], p[1]
        else:
            p, at = _take(data, at, 8, "encrypted head")
            t["cipher"], t["digest_algorithm"] = p[0], p[1]
            nonce_length, encrypted_length = struct.unpack(">H", p[2:4])[0], struct.unpack(">H", p[6:8])[0]
            t["encrypted"], at = _take(data, at, encrypted_length, "ciphertext")
            t["nonce"], at = _take(data, at, nonce_length, "nonce")
            if p[1] != 1:
                raise TokenError("unknown digest algorithm")
            t["digest"], at = _take(data, at, DIGEST_LENGTH, "digest")
    elif kind == 4:
        p, at = _take(data, at, 8, "pka head")
        c, m, s = struct.unpack(">HHH", p[2:8])
        t["algorithm"] = p[0]
        t["certificate"], at = _take(data, at, c, "certificate")
        t["message"], at = _take(data, at, m, "message")
        t["signature"], at = _take(data, at, s, "signature")
    elif kind == 5:
        p, at = _take(data, at, 4, "challenge-response head")
        t["sub_type"] = p[0]
        t["data"], at = _take(data, at, struct.unpack(">H", p[2:4])[0], "data")
    else:
        raise TokenError("unknown token type %d" % kind)
    return t, at


def decode(data):
    tokens, at = [], 0
    while at < len(data):
        t, at = _decode_one(data, at)
        tokens.append(t)
    return tokens


def _u16(n):
    if n > 0xFFFF:
        raise TokenError("field over 65535 bytes")
    return struct.pack(">H", n)


def encode_one(t):
    challenge = t["challenge"]
    kind = t["type"]
    out = bytes([kind, t.get("module", 0), 0, CHALLENGE if challenge else RESPONSE])
    if kind in (1, 4) and challenge:
        return out
    if kind == 1:
        return out + _u16(len(t["password"])) + t["password"]
    if kind == 2:
        if challenge:
            return out + bytes([t["algorithm"], 0, 0, 0])
        return out + bytes([t["algorithm"], 0]) + _u16(len(t["hash"])) + t["hash"]
    if kind == 3:
        if challenge:
            return out + bytes([t["cipher"], t["digest_algorithm"], 0, 0])
        return (out + bytes([t["cipher"], t["digest_algorithm"]]) + _u16(len(t["nonce"])) + b"\0\0" +
                _u16(len(t["encrypted"])) + t["encrypted"] + t["nonce"] + t["digest"])
    if kind == 4:
        return (out + bytes([t["algorithm"], 0]) + _u16(len(t["certificate"])) + _u16(len(t["message"])) +
                _u16(len(t["signature"])) + t["certificate"] + t["message"] + t["signature"])
    if kind == 5:
        return out + bytes([t["sub_type"], 0]) + _u16(len(t["data"])) + t["data"]
    raise TokenError("unknown token type %d" % kind)


def encode(tokens):
    return b"".join(encode_one(t) for t in tokens)
