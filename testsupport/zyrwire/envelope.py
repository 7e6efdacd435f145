"""COMPRESSED and SECURE payloads: the 8-byte fixed part and what follows it.

Each decode_* takes the payload bytes (everything after the headers) and
returns a dict; each encode_* takes such a dict and returns payload bytes.
The carried message is handed to the caller's decode_inner / encode_inner,
so that this module knows nothing of the headers.
"""
import collections
import hashlib
import hmac
import os
import struct
import zlib

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

FIXED_SIZE = 8
BLOCK = 16
GCM_TAG = 16
DEFAULT_INFLATE_CAP = 1 << 24


def _ids(first_ids, mode, integrity):
    return {cid: (mode, bits // 8, integrity) for cid, bits in zip(first_ids, (128, 192, 256))}


# Block cipher id -> (mode, key bytes, integrity).
CIPHERS = {
    **_ids((0x02, 0x04, 0x08), "cbc", "hmac"),
    **_ids((0x15, 0x16, 0x17), "cbc", "hmac"),
    **_ids((0x19, 0x1A, 0x1B), "cbc", "vmac"),
    **_ids((0x1D, 0x1E, 0x1F), "cbc", "vmac64"),
    **_ids((0x25, 0x26, 0x27), "ctr", "hmac"),
    **_ids((0x29, 0x2A, 0x2B), "ctr", "vmac"),
    **_ids((0x2D, 0x2E, 0x2F), "ctr", "vmac64"),
    **_ids((0x31, 0x32, 0x33), "gcm", "gcm"),
}
# Digest id -> hash of the HMAC; every other id selects SHA-256.
DIGESTS = {4: "md5", 5: "sha1", 6: "sha224", 7: "sha256", 8: "sha384", 9: "sha512"}
DEFAULT_DIGEST = "sha256"
VMAC_LENGTH = {"vmac": 16, "vmac64": 8}


class Channel(collections.namedtuple("Channel", "cipher key digest integrity aad")):
    """One direction's cipher set-up: cipher id, key (already cut to the
    cipher's key length), digest id, whether a separate MAC is kept, and the
    8 bytes of GCM additional data."""

    @property
    def mode(self):
        return CIPHERS[self.cipher][0]

    @property
    def mac_kind(self):
        """"hmac", "vmac", "vmac64", or None without a separate MAC."""
        kind = CIPHERS[self.cipher][2]
        return kind if kind != "gcm" and self.integrity else None

    def mac_length(self):
        if self.mac_kind == "hmac":
            return hashlib.new(self.hmac_hash()).digest_size
        return VMAC_LENGTH.get(self.mac_kind, 0)

    def hmac_hash(self):
        return DIGESTS.get(self.digest, DEFAULT_DIGEST)


def make_channel(cipher, key, digest=7, integrity=True, aad=b""):
    """Check the cipher id and the key length; raise ValueError."""
    if cipher not in CIPHERS:
        raise ValueError("unknown block cipher id 0x%02x" % cipher)
    key_length = CIPHERS[cipher][1]
    if len(key) < key_length:
        raise ValueError("cipher 0x%02x needs a %d-byte key, %d given" % (cipher, key_length, len(key)))
    return Channel(cipher, bytes(key[:key_length]), digest, integrity, (bytes(aad[:8]) + bytes(8))[:8])


def _fixed(payload, what):
    if len(payload) < FIXED_SIZE:
        raise ValueError("%s fixed part needs 8 bytes, the payload has %d" % (what, len(payload)))
    return payload[0], payload[1:FIXED_SIZE]


def _hex_field(obj, name, size):
    value = bytes.fromhex(obj.get(name, "00" * size))
    if len(value) != size:
        raise ValueError("field %s must be %d bytes, %d given" % (name, size, len(value)))
    return value


# --- COMPRESSED --------------------------------------------------------------


def inflate(data, cap):
    """Inflate one whole zlib stream of at most cap bytes; nothing may follow it."""
    inflater = zlib.decompressobj()
    try:
        out = inflater.decompress(data, cap + 1)
    except zlib.error as err:
        raise ValueError("compressed data: %s" % err) from None
    if len(out) > cap:
        raise ValueError("compressed data inflates to more than %d bytes" % cap)
    if not inflater.eof:
        raise ValueError("compressed data does not end a zlib stream")
    if inflater.unused_data:
        raise ValueError("%d bytes follow the zlib stream" % len(inflater.unused_data))
    return out


def decode_compressed(payload, decode_inner, inflate_cap):
    reserved, zeros = _fixed(payload, "COMPRESSED")
    data = payload[FIXED_SIZE:]
    return {
        "reserved": reserved,
        "zeros": zeros.hex(),
        "data": data.hex(),
        "inner": decode_inner(inflate(data, inflate_cap)),
    }


def encode_compressed(obj, inner_bytes):
    """inner_bytes is the carried message's serialisation, or None when obj
    gives the zlib stream as data."""
    head = bytes([obj.get("reserved", 0)]) + _hex_field(obj, "zeros", FIXED_SIZE - 1)
    if "data" in obj:
        return head + bytes.fromhex(obj["data"])
    return head + zlib.compress(inner_bytes, obj.get("level", -1))


# --- SECURE ------------------------------------------------------------------


def _mac(channel, sequence, command_type, plaintext):
    """The HMAC over the little-endian sequence, the carried type and the plaintext."""
    text = struct.pack("<IB", sequence, command_type) + plaintext
    return hmac.new(channel.key, text, channel.hmac_hash()).digest()


def _gcm_aad(channel, iv, sequence):
    return channel.aad + bytes([channel.cipher, len(channel.key)]) + iv[:2] + struct.pack(">I", sequence)


def _cipher(channel, iv, tag=None):
    mode = {"cbc": modes.CBC, "ctr": modes.CTR}.get(channel.mode)
    return Cipher(algorithms.AES(channel.key), mode(iv) if mode else modes.GCM(iv, tag))


def _decrypt(channel, iv, ciphertext, expected):
    if channel.mode == "gcm":
        if len(ciphertext) < GCM_TAG:
            raise ValueError("GCM ciphertext of %d bytes has no room for its tag" % len(ciphertext))
        decryptor = _cipher(channel, iv, ciphertext[-GCM_TAG:]).decryptor()
        decryptor.authenticate_additional_data(_gcm_aad(channel, iv, expected))
        try:
            return decryptor.update(ciphertext[:-GCM_TAG]) + decryptor.finalize()
        except InvalidTag:
            raise ValueError("GCM tag check failed") from None
    decryptor = _cipher(channel, iv).decryptor()
    plaintext = decryptor.update(ciphertext) + decryptor.finalize()  # ValueError on a partial block
    if channel.mode == "ctr":
        return plaintext
    unpadder = padding.PKCS7(128).unpadder()
    return unpadder.update(plaintext) + unpadder.finalize()  # ValueError on bad padding


def _encrypt(channel, iv, plaintext, sequence):
    encryptor = _cipher(channel, iv, None).encryptor()
    if channel.mode == "gcm":
        encryptor.authenticate_additional_data(_gcm_aad(channel, iv, sequence))
        return encryptor.update(plaintext) + encryptor.finalize() + encryptor.tag
    if channel.mode == "cbc":
        padder = padding.PKCS7(128).padder()
        plaintext = padder.update(plaintext) + padder.finalize()
    return encryptor.update(plaintext) + encryptor.finalize()


def open_secure(channel, iv, ciphertext, mac, received, command_type, expected):
    """Decrypt and check one SECURE message as its receiver does; the
    plaintext, or ValueError. A VMAC is not checked."""
    kind = channel.mac_kind
    if kind and len(mac) != channel.mac_length():
        raise ValueError("MAC of %d bytes, the channel's MAC has %d" % (len(mac), channel.mac_length()))
    plaintext = _decrypt(channel, iv, ciphertext, expected)
    if kind == "hmac" and not hmac.compare_digest(mac, _mac(channel, received, command_type, plaintext)):
        raise ValueError("MAC in the SECURE message does not match")
    if received != expected:
        raise ValueError("SECURE message has sequence %d, expected %d" % (received, expected))
    return plaintext


def decode_secure(payload, body_encoding, channel, expected, decode_inner):
    """body_encoding is (sequence, command type) of the body-encoding header;
    expected None takes the received sequence as the expected one."""
    reserved, zeros = _fixed(payload, "SECURE")
    mac_length = struct.unpack_from(">H", payload, 6)[0]
    rest = payload[FIXED_SIZE:]
    if mac_length > len(rest):
        raise ValueError("MAC length %d is more than the %d bytes after the fixed part" % (mac_length, len(rest)))
    encrypted, mac = rest[: len(rest) - mac_length], rest[len(rest) - mac_length :]
    if len(encrypted) < BLOCK:
        raise ValueError("SECURE encrypted data of %d bytes is shorter than its IV" % len(encrypted))
    fields = {
        "reserved": reserved,
        "zeros": zeros[:-2].hex(),
        "mac_length": mac_length,
        "iv": encrypted[:BLOCK].hex(),
        "ciphertext": encrypted[BLOCK:].hex(),
        "mac": mac.hex(),
    }
    if channel is not None:
        received, command_type = body_encoding
        plaintext = open_secure(
            channel, encrypted[:BLOCK], encrypted[BLOCK:], mac, received,
            command_type, received if expected is None else expected,
        )
        fields["inner"] = decode_inner(plaintext)
    return fields


def encode_secure(obj, body_encoding, channel, inner_bytes):
    """inner_bytes None writes iv, ciphertext and mac as given; otherwise the
    carried message is encrypted with channel under iv (random when absent),
    and the MAC computed, except a VMAC, which is taken from mac."""
    head = bytes([obj.get("reserved", 0)]) + _hex_field(obj, "zeros", 5)
    if inner_bytes is None:
        iv = _hex_field(obj, "iv", BLOCK)
        ciphertext, mac = bytes.fromhex(obj.get("ciphertext", "")), bytes.fromhex(obj.get("mac", ""))
    else:
        if channel is None:
            raise ValueError("encrypting a SECURE message needs a key and a cipher id")
        iv = _hex_field(obj, "iv", BLOCK) if "iv" in obj else os.urandom(BLOCK)
        sequence, command_type = body_encoding
        ciphertext = _encrypt(channel, iv, inner_bytes, sequence)
        if channel.mac_kind == "hmac":
            mac = _mac(channel, sequence, command_type, inner_bytes)
        else:
            mac = bytes.fromhex(obj.get("mac", "")) if channel.mac_kind else b""
    return head + struct.pack(">H", len(mac)) + iv + ciphertext + mac
