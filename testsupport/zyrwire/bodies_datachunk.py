"""Data-chunk bodies (codes 67, 68, 71, 72, 79, 89), registered into
bodies.BODIES. A slice (71) carries a whole chunk: slice flags, the 15-byte
chunk header (digest id, digest length, file sequence, data offset), the
extra info when flag 0x80 is set, the digest and the data; its data length
is what the body's length leaves. A slice bundle is the slice followed by
source info (72), file fin (67) and file operation (79) bodies in the chain.
"""
import struct

from bodies import BODIES, check_width, hex_field, need

EXTRA_INFO_FOLLOWS = 0x80
ALIGNMENT_LENGTH_FOLLOWS = 0x40
CHUNK_HEADER = ">BHIQ"  # digest id, digest length, file sequence, data offset
MAX_SLICE_DIGEST = 128
FIN_FIXED = ">QBB"  # file size, digest id, digest length byte (bytes - 1)


def is_hash(algorithm):
    """Digest ids 0 and 1 name no digest."""
    return algorithm >= 2


def _decode_extra_info(data, offset):
    need(data, offset, 4, "extra info")
    flags = data[offset]
    fields = {"flags": flags, "specific_alignment_length": 0}
    if flags & ALIGNMENT_LENGTH_FOLLOWS:
        need(data, offset + 4, 4, "specific alignment length")
        fields["specific_alignment_length"] = struct.unpack_from(">I", data, offset + 4)[0]
        return fields, offset + 8
    return fields, offset + 4


def _encode_extra_info(fields):
    flags = check_width(fields, "flags", 8)
    length = check_width(fields, "specific_alignment_length", 32)
    # The sender keeps flag 0x40 for exactly a non-zero length.
    flags = flags | ALIGNMENT_LENGTH_FOLLOWS if length else flags & ~ALIGNMENT_LENGTH_FOLLOWS
    out = struct.pack(">BBH", flags, 0, 0)
    return out + struct.pack(">I", length) if length else out


def _decode_slice(body):
    need(body, 4, 16, "slice fixed part")
    flags = body[4]
    algorithm, digest_length, sequence, offset = struct.unpack_from(CHUNK_HEADER, body, 5)
    fields = {"flags": flags, "digest_algorithm": algorithm, "file_sequence": sequence, "data_offset": offset,
              "extra_info": None}
    at = 20
    if flags & EXTRA_INFO_FOLLOWS:
        fields["extra_info"], at = _decode_extra_info(body, at)
    pad = body[1]
    data_length = len(body) - pad - at - digest_length
    if pad >= 8 or data_length < 0:
        raise ValueError("slice of %d bytes, pad %d, leaves no room for its %d-byte digest" % (len(body), pad,
                                                                                              digest_length))
    fields["digest"] = body[at:at + digest_length].hex()
    fields["data"] = body[at + digest_length:at + digest_length + data_length].hex()
    return fields, at + digest_length + data_length


def _encode_slice(fields):
    digest, data = hex_field(fields, "digest"), hex_field(fields, "data")
    if len(digest) > MAX_SLICE_DIGEST:
        raise ValueError("slice digest of %d bytes" % len(digest))
    extra = fields.get("extra_info")
    flags = check_width(fields, "flags", 8) & ~EXTRA_INFO_FOLLOWS | (EXTRA_INFO_FOLLOWS if extra is not None else 0)
    out = struct.pack(">B", flags) + struct.pack(CHUNK_HEADER, check_width(fields, "digest_algorithm", 8),
                                                 len(digest), check_width(fields, "file_sequence", 32),
                                                 check_width(fields, "data_offset", 64))
    if extra is not None:
        out += _encode_extra_info(extra)
    return out + digest + data


def _decode_number(name):
    def decode(body):
        need(body, 4, 4, name)
        return {name: struct.unpack_from(">I", body, 4)[0]}, 8

    def encode(fields):
        return struct.pack(">I", check_width(fields, name, 64) & 0xFFFFFFFF)

    return decode, encode


def _decode_empty(body):
    return {}, 4


def _encode_empty(fields):
    return b""


def _decode_extra_info_body(body):
    return _decode_extra_info(body, 4)


def _decode_fin(body):
    need(body, 4, 10, "file fin fixed part")
    size, algorithm, length_byte = struct.unpack_from(FIN_FIXED, body, 4)
    # The receiver reads the digest area whatever the id: one byte at least.
    need(body, 14, length_byte + 1, "file fin digest area")
    fields = {"file_size": size, "digest_algorithm": 0, "digest": ""}
    if not is_hash(algorithm):
        if algorithm or length_byte:
            raise ValueError("file fin without a digest names id %d, length byte %d" % (algorithm, length_byte))
        return fields, 14
    fields["digest_algorithm"] = algorithm
    fields["digest"] = body[14:15 + length_byte].hex()
    return fields, 15 + length_byte


def _encode_fin(fields):
    digest = hex_field(fields, "digest")
    algorithm = check_width(fields, "digest_algorithm", 8)
    if not is_hash(algorithm) or not digest:
        return struct.pack(FIN_FIXED, check_width(fields, "file_size", 64), 0, 0)
    if len(digest) > 256:
        raise ValueError("file fin digest of %d bytes" % len(digest))
    return struct.pack(FIN_FIXED, fields.get("file_size", 0), algorithm, len(digest) - 1) + digest


BODIES[67] = ("file_fin", _decode_fin, _encode_fin)
BODIES[68] = ("file_indicator",) + _decode_number("sequence")
BODIES[71] = ("data_chunk_slice", _decode_slice, _encode_slice)
BODIES[72] = ("data_chunk_source_info",) + _decode_number("size")
BODIES[79] = ("file_operation", _decode_empty, _encode_empty)
BODIES[89] = ("data_chunk_extra_info", _decode_extra_info_body, _encode_extra_info)
