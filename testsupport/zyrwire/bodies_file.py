"""Per-file bodies of the file request, file response and file sync
messages (codes 66, 69, 70, 73 to 78, 82, 84 to 88), registered into
bodies.BODIES. The per-file bundles are runs of these bodies in the chain,
each opened by a file indicator (68, in bodies_datachunk).
"""
import struct

from bodies import BODIES, _fixed, check_width, hex_field, need

# File request (66) flags that announce a field.
FILE_LENGTH, LAST_MODIFIED, DIGEST = 0x01, 0x02, 0x04
FILE_REQUEST_FIXED = ">BBBBBBHHH"  # type, flags, digest id, digest length byte, separator, attributes type, 3 lengths
# File stat (87): item bits in wire order, JSON names of the tag and bytes.
STAT_ITEMS = ((0x80, "specifier_separator", "specifier"), (0x40, "destination_separator", "destination"),
              (0x20, "file_attributes_type", "file_attributes"),
              (0x10, "file_analysis_information_type", "file_analysis_information"))
DELETE_RESULT_REASON = 0x08
SYNC_TYPE_FOLLOWS = 0x80
TRANSFER = 1


def _decode_file_request(body):
    need(body, 4, 12, "file request fixed part")
    kind, flags, algorithm, length_byte, separator, attr_type, a, p, n = struct.unpack_from(FILE_REQUEST_FIXED, body, 4)
    fields = {"type": kind, "flags": flags, "digest_algorithm": algorithm, "digest_length": length_byte,
              "separator": separator, "file_attributes_type": attr_type, "file_length": 0, "last_modified": 0}
    at = 16
    for flag, name, layout in ((FILE_LENGTH, "file_length", ">Q"), (LAST_MODIFIED, "last_modified", ">q")):
        if flags & flag:
            need(body, at, 8, name)
            fields[name] = struct.unpack_from(layout, body, at)[0]
            at += 8
    for name, length in (("file_attributes", a), ("path", p), ("link_target_name", n)):
        need(body, at, length, name)
        fields[name] = body[at:at + length].hex()
        at += length
    fields["digest"] = ""
    if flags & DIGEST:
        need(body, at, length_byte + 1, "digest")
        fields["digest"] = body[at:at + length_byte + 1].hex()
        at += length_byte + 1
    return fields, at


def _encode_file_request(fields):
    flags = check_width(fields, "flags", 8)
    items = [hex_field(fields, name) for name in ("file_attributes", "path", "link_target_name")]
    out = struct.pack(FILE_REQUEST_FIXED, check_width(fields, "type", 8), flags,
                      check_width(fields, "digest_algorithm", 8), check_width(fields, "digest_length", 8),
                      check_width(fields, "separator", 8), check_width(fields, "file_attributes_type", 8),
                      *(len(item) for item in items))
    if flags & FILE_LENGTH:
        out += struct.pack(">Q", check_width(fields, "file_length", 64))
    if flags & LAST_MODIFIED:
        out += struct.pack(">q", fields.get("last_modified", 0))
    out += b"".join(items)
    if flags & DIGEST:
        digest = hex_field(fields, "digest")
        if len(digest) != fields.get("digest_length", 0) + 1:
            raise ValueError("digest of %d bytes for length byte %d" % (len(digest), fields.get("digest_length", 0)))
        out += digest
    return out


def _decode_directory_request(body):
    need(body, 4, 8, "directory request fixed part")
    flags, _, p, attr_type, _, a = struct.unpack_from(">BBHBBH", body, 4)
    need(body, 12, p + a, "directory request items")
    return {"flags": flags, "file_attributes_type": attr_type, "path": body[12:12 + p].hex(),
            "file_attributes": body[12 + p:12 + p + a].hex()}, 12 + p + a


def _encode_directory_request(fields):
    path, attributes = hex_field(fields, "path"), hex_field(fields, "file_attributes")
    return struct.pack(">BBHBBH", check_width(fields, "flags", 8), 0, len(path),
                       check_width(fields, "file_attributes_type", 8), 0, len(attributes)) + path + attributes


def _file_operation(layout, names):
    """Remove, rename, link (with a flags extension), make-directory and
    change-attributes requests: 8 content bytes in the member's layout, then
    the path. layout has the fields after type and flags; names names them,
    None for a reserved byte."""

    def decode(body):
        need(body, 4, 8, "file operation request fixed part")
        values = struct.unpack_from(">BB" + layout, body, 4)
        fields = {"type": values[0], "flags": values[1]}
        fields.update((name, v) for name, v in zip(names, values[2:]) if name)
        n = fields.pop("length")
        need(body, 12, n, "path")
        fields["path"] = body[12:12 + n].hex()
        return fields, 12 + n

    def encode(fields):
        path = hex_field(fields, "path")
        values = {"length": len(path), "separator": check_width(fields, "separator", 8),
                  "flags_extension": check_width(fields, "flags_extension", 8)}
        return struct.pack(">BB" + layout, check_width(fields, "type", 8), check_width(fields, "flags", 8),
                           *(values[name] if name else 0 for name in names)) + path

    return decode, encode


_with_extension = _file_operation("BBBBH", (None, "flags_extension", "separator", None, "length"))
_separator_at_4 = _file_operation("BBBBH", (None, None, "separator", None, "length"))
_separator_at_3 = _file_operation("BBHBB", (None, "separator", "length", None, None))


def _decode_file_stat(body):
    need(body, 4, 4, "file stat fixed part")
    flags = body[4]
    fields = {"flags": flags}
    at, lengths = 8, []
    for bit, tag, name in STAT_ITEMS:
        fields[tag], fields[name] = 0, ""
        if flags & bit:
            need(body, at, 4, name + " head")
            value, _, n = struct.unpack_from(">BBH", body, at)
            fields[tag] = value if n else 0
            lengths.append((name, n))
            at += 4
    for name, n in lengths:
        need(body, at, n, name)
        fields[name] = body[at:at + n].hex()
        at += n
    fields["delete_result_reason"] = 0
    if flags & DELETE_RESULT_REASON:
        need(body, at, 2, "delete result reason")
        fields["delete_result_reason"] = struct.unpack_from("<H", body, at)[0]  # least significant byte first
        at += 2
    return fields, at


def _encode_file_stat(fields):
    flags = check_width(fields, "flags", 8)
    heads, items = b"", b""
    for bit, tag, name in STAT_ITEMS:
        if flags & bit:
            value = hex_field(fields, name)
            if not value:
                raise ValueError("file stat %s is flagged but empty" % name)
            heads += struct.pack(">BBH", fields.get(tag, 0) & 0xFF, 0, len(value))
            items += value
    out = struct.pack(">BBH", flags, 0, 0) + heads + items
    if flags & DELETE_RESULT_REASON:
        out += struct.pack("<H", check_width(fields, "delete_result_reason", 16))
    return out


def _decode_file_response(body):
    need(body, 4, 16, "file response")
    flags = body[5]
    return {"flags": flags, "acknowledgement_sequence": struct.unpack_from(">Q", body, 12)[0]}, 20


def _encode_file_response(fields):
    return struct.pack(">BB6xQ", 0, check_width(fields, "flags", 8), check_width(fields, "acknowledgement_sequence", 64))


def _decode_sync_request(body):
    need(body, 4, 4, "file sync request fixed part")
    separator, flags, n = struct.unpack_from(">BBH", body, 4)
    need(body, 8, n, "path")
    fields = {"separator": separator, "flags": flags, "path": body[8:8 + n].hex(), "type": 0}
    if flags & SYNC_TYPE_FOLLOWS:
        need(body, 8 + n, 1, "type")
        fields["type"] = body[8 + n]
        return fields, 9 + n
    return fields, 8 + n


def _encode_sync_request(fields):
    path, flags = hex_field(fields, "path"), check_width(fields, "flags", 8)
    out = struct.pack(">BBH", check_width(fields, "separator", 8), flags, len(path)) + path
    return out + struct.pack(">B", check_width(fields, "type", 8)) if flags & SYNC_TYPE_FOLLOWS else out


def _decode_extra_options(body):
    need(body, 4, 4, "file request extra options fixed part")
    kind = body[4]
    if kind != TRANSFER:
        raise ValueError("file request extra options of operation type %d" % kind)
    need(body, 8, 8, "transfer file request extra options")
    return {"operation_type": kind, "transfer_flags": struct.unpack_from(">H", body, 8)[0]}, 16


def _encode_extra_options(fields):
    return struct.pack(">BBHH6x", check_width(fields, "operation_type", 8, TRANSFER), 0, 0,
                       check_width(fields, "transfer_flags", 16))


def _decode_resume_spec(body):
    need(body, 4, 12, "file resume spec")
    return {"position": struct.unpack_from(">Q", body, 8)[0]}, 16


def _encode_resume_spec(fields):
    return struct.pack(">4xQ", check_width(fields, "position", 64))


def _decode_resume_request(body):
    need(body, 4, 4, "file resume request")
    return {"flags": body[4]}, 8


def _encode_resume_request(fields):
    return struct.pack(">B3x", check_width(fields, "flags", 8))


def _decode_source_indicator(body):
    need(body, 4, 4, "source indicator")
    return {"index": struct.unpack_from(">I", body, 4)[0]}, 8


def _encode_source_indicator(fields):
    return struct.pack(">I", check_width(fields, "index", 32))


BODIES[66] = ("file_request", _decode_file_request, _encode_file_request)
BODIES[69] = ("file_response", _decode_file_response, _encode_file_response)
BODIES[70] = ("directory_request", _decode_directory_request, _encode_directory_request)
BODIES[73] = ("file_sync_request", _decode_sync_request, _encode_sync_request)
BODIES[74] = ("file_sync_response", lambda body: ({}, 4), lambda fields: b"")
BODIES[75] = ("file_resume_request", _decode_resume_request, _encode_resume_request)
BODIES[76] = ("file_resume_spec", _decode_resume_spec, _encode_resume_spec)
BODIES[77] = ("remove_file_request",) + _with_extension
BODIES[78] = ("source_indicator", _decode_source_indicator, _encode_source_indicator)
BODIES[82] = ("make_directory_request",) + _separator_at_4
BODIES[84] = ("rename_file_request",) + _with_extension
BODIES[85] = ("link_file_request",) + _with_extension
BODIES[86] = ("change_file_attributes_request",) + _separator_at_3
BODIES[87] = ("file_stat", _decode_file_stat, _encode_file_stat)
BODIES[88] = ("file_request_extra_options", _decode_extra_options, _encode_extra_options)
# The error body (127) that the file response and file sync response
# bundles carry, unless the operation bodies registered it first.
BODIES.setdefault(127, ("error",) + _fixed(">HH", ("reason", "reserved")))
