"""Operation extra options bodies (code 23): an operation type byte, three
reserved bytes and the record the type names: the transfer options (0x01),
the change-attributes options (0x0A) or the remote-operation options (0x4F).
Registered into bodies.BODIES; the bundle of code 23 is simply a run of
these bodies in the chain.
"""
import struct

from bodies import BODIES, check_width, hex_field, need

TRANSFER, CHANGE_ATTRIBUTES, REMOTE_OPERATION = 0x01, 0x0A, 0x4F

# The sixteen flag words of the transfer record, first on the wire.
WORDS = ("flags", "mscf", "reserved_flags", "strategy", "faex", "reserved2_flags", "reserved3_flags", "frwc", "faf")
SPARE_WORDS = 7
FILE_IO = ("frwc", 0x0008)

# The fields after the flag words, in wire order: name, announcing word and
# bit, kind. A kind is a struct code, "s" for a string (16-bit count and
# bytes), or a tuple of (name, kind) for a group of fields.
FILTER = (("rule", "B"), ("reserved", "B"), ("modifiers", "I"), ("pattern", "s"))
MODE_MODIFIER = (("flags", "H"), ("mask", "I"), ("modifier", "I"), ("operations", "8"))
MAP = (("flags", "H"), ("from", "s"), ("to", "s"))
GIVEN_PATH = (("flags", "H"), ("path", "s"))
LAYOUT = (
    ("minimum_file_size", "mscf", 0x0002, "Q"),
    ("maximum_file_size", "mscf", 0x0001, "Q"),
    ("number_of_maximum_deletion", "strategy", 0x0002, "I"),
    ("backup_directory", "frwc", 0x4000, "s"),
    ("backup_suffix", "frwc", 0x2000, "s"),
    ("buffer_size", "flags", 0x8000, "Q"),
    ("pattern_dirs", "flags", 0x4000, "s"),
    ("mode_plus", "faf", 0x0080, "I"),
    ("mode_minus", "faf", 0x0040, "I"),
    ("mode_directory_plus", "faf", 0x0020, "I"),
    ("mode_directory_minus", "faf", 0x0010, "I"),
    ("owner_number", "faf", 0x0008, "I"),
    ("group_number", "faf", 0x0002, "I"),
    ("owner_name", "faf", 0x0004, "s"),
    ("group_name", "faf", 0x0001, "s"),
    ("number_of_sources", "flags", 0x0800, "I"),
    ("given_path_info", "flags", 0x0400, GIVEN_PATH),
    ("extra_option_flags", "flags", 0x0002, "I"),
    ("alter_exclude_flags", "mscf", 0x0008, "H"),
    ("modify_window", "mscf", 0x0004, "I"),
    ("alter_delete_flags", "strategy", 0x1000, "H"),
    ("filter", "strategy", 0x0200, FILTER),
    ("alter_filter_flags", "strategy", 0x0100, "H"),
    ("alter_option_flags", "strategy", 0x0080, "H"),
    ("files_from_source_directory", "strategy", 0x0010, "s"),
    ("files_from", "strategy", 0x0008, "s"),
    ("bw_limit", "strategy", 0x0004, "Q"),
    ("number_of_maximum_deletion_high", "strategy", 0x0001, "I"),
    ("mode_modifier", "faex", 0x0080, MODE_MODIFIER),
    ("usermap", "faex", 0x0040, MAP),
    ("groupmap", "faex", 0x0020, MAP),
    ("file_write_flags", "frwc", 0x0800, "H"),
    ("link_write_flags", "frwc", 0x0400, "H"),
    ("alter_preserve_flags", "faf", 0x0100, "H"),
    ("als_threshold", "frwc", 0x1000, "Q"),
    ("als_prefix", "frwc", 0x0200, "s"),
    ("als_suffix", "frwc", 0x0100, "s"),
    ("als_random_prefix_length", "frwc", 0x0080, "H"),
    ("als_random_suffix_length", "frwc", 0x0040, "H"),
    ("als_temporary_directory", "frwc", 0x0020, "s"),
    ("als_partial_directory", "frwc", 0x0010, "s"),
    ("file_io_flags", "frwc", 0x0008, "I"),
    # Announced by the file I/O flags, inside the file I/O block.
    ("file_io_local_alignment", "file_io_flags", 0x8000, "I"),
    ("file_io_remote_alignment", "file_io_flags", 0x4000, "I"),
    ("file_io_alignment_io_threshold", "file_io_flags", 0x1000, "Q"),
    ("file_io_async_max_events", "file_io_flags", 0x0800, "I"),
    ("file_io_pre_allocation", "file_io_flags", 0x0200, "B"),
    ("file_io_pre_allocation_length", "file_io_flags", 0x0100, "Q"),
)


def _present(fields, word, bit):
    if word == "file_io_flags":
        return fields[FILE_IO[0]] & FILE_IO[1] and fields.get(word, 0) & bit
    return fields.get(word, 0) & bit


def _decode_value(data, offset, kind, what):
    if isinstance(kind, tuple):
        group = {}
        for name, part in kind:
            group[name], offset = _decode_value(data, offset, part, what + "." + name)
        return group, offset
    if kind == "s":
        need(data, offset, 2, what + " count")
        (n,) = struct.unpack_from(">H", data, offset)
        need(data, offset + 2, n, what)
        return data[offset + 2:offset + 2 + n].hex(), offset + 2 + n
    if kind == "8":
        need(data, offset, 8, what)
        return data[offset:offset + 8].hex(), offset + 8
    size = struct.calcsize(">" + kind)
    need(data, offset, size, what)
    return struct.unpack_from(">" + kind, data, offset)[0], offset + size


def _encode_value(value, kind, what):
    if isinstance(kind, tuple):
        return b"".join(_encode_value(value.get(name, "" if part in ("s", "8") else 0), part, what + "." + name)
                        for name, part in kind)
    if kind == "s":
        data = bytes.fromhex(value)
        return struct.pack(">H", len(data)) + data
    if kind == "8":
        data = bytes.fromhex(value or "00" * 8)
        if len(data) != 8:
            raise ValueError("%s must be 8 bytes" % what)
        return data
    width = struct.calcsize(">" + kind)
    if not isinstance(value, int) or not 0 <= value < 1 << (8 * width):
        raise ValueError("field %s = %r does not fit %d bytes" % (what, value, width))
    return struct.pack(">" + kind, value)


def decode_transfer(data, offset, end):
    """The transfer record in data[offset:end]; returns (fields, offset after
    its last field). Bytes after the last present field are left."""
    block = data[:end]
    need(block, offset, 32, "transfer options flag words")
    words = struct.unpack_from(">16H", block, offset)
    fields = dict(zip(WORDS, words))
    fields["spare"] = list(words[len(WORDS):])
    offset += 32
    for name, word, bit, kind in LAYOUT:
        if _present(fields, word, bit):
            fields[name], offset = _decode_value(block, offset, kind, name)
    return fields, offset


def encode_transfer(fields):
    for name, word, bit, kind in LAYOUT:
        if name in fields and not _present(fields, word, bit):
            raise ValueError("transfer option %s without its bit 0x%04x in %s" % (name, bit, word))
    spare = fields.get("spare", [0] * SPARE_WORDS)
    out = struct.pack(">16H", *(check_width(fields, w, 16) for w in WORDS), *spare)
    for name, word, bit, kind in LAYOUT:
        if _present(fields, word, bit):
            if name not in fields:
                raise ValueError("transfer option %s announced by %s 0x%04x is missing" % (name, word, bit))
            out += _encode_value(fields[name], kind, name)
    return out


CA_LAYOUT = ">BBHHHIIIII"  # mode flags, owner flags, reserved, two name lengths, five numbers
CA_NUMBERS = ("modes_number_subst", "modes_number_plus", "modes_number_minus", "uid_number", "gid_number")
MODE_MODIFIER_FOLLOWS = 0x10


def decode_change_attributes(data, offset):
    need(data, offset, 28, "change-attributes options")
    values = struct.unpack_from(CA_LAYOUT, data, offset)
    mode_flags, owner_flags, reserved, u, g = values[:5]
    fields = {"mode_flags": mode_flags, "owner_flags": owner_flags, "reserved": reserved}
    fields.update(zip(CA_NUMBERS, values[5:]))
    offset += 28
    need(data, offset, u + g, "owner and group names")
    fields["uid_string"] = data[offset:offset + u].hex()
    fields["gid_string"] = data[offset + u:offset + u + g].hex()
    offset += u + g
    if mode_flags & MODE_MODIFIER_FOLLOWS:
        fields["mode_modifier"], offset = _decode_value(data, offset, MODE_MODIFIER, "mode_modifier")
    return fields, offset


def encode_change_attributes(fields):
    uid, gid = hex_field(fields, "uid_string"), hex_field(fields, "gid_string")
    mode_flags = check_width(fields, "mode_flags", 8)
    if bool(mode_flags & MODE_MODIFIER_FOLLOWS) != ("mode_modifier" in fields):
        raise ValueError("change-attributes mode flag 0x10 and the mode modifier disagree")
    out = struct.pack(CA_LAYOUT, mode_flags, check_width(fields, "owner_flags", 8), fields.get("reserved", 0),
                      len(uid), len(gid), *(check_width(fields, n, 32) for n in CA_NUMBERS)) + uid + gid
    if "mode_modifier" in fields:
        out += _encode_value(fields["mode_modifier"], MODE_MODIFIER, "mode_modifier")
    return out


RECORDS = {TRANSFER: "transfer", CHANGE_ATTRIBUTES: "change_attributes", REMOTE_OPERATION: "remote_operation"}


def _decode_extra_options(body):
    need(body, 4, 4, "extra options fixed part")
    kind, reserved, reserved2 = struct.unpack_from(">BBH", body, 4)
    if kind not in RECORDS:
        raise ValueError("extra options of unknown operation type 0x%02x" % kind)
    fields = {"operation_type": kind, "reserved": reserved, "reserved2": reserved2}
    if kind == TRANSFER:
        record, end = decode_transfer(body, 8, len(body))
    elif kind == CHANGE_ATTRIBUTES:
        record, end = decode_change_attributes(body, 8)
    else:
        need(body, 8, 4, "remote-operation options")
        app, r1, r2 = struct.unpack_from(">BBH", body, 8)
        record, end = {"application_type": app, "reserved": r1, "reserved2": r2}, 12
    fields[RECORDS[kind]] = record
    return fields, end


def _encode_extra_options(fields):
    kind = fields.get("operation_type")
    if kind not in RECORDS or RECORDS[kind] not in fields:
        raise ValueError("extra options need an operation type 0x01, 0x0A or 0x4F and its record")
    record = fields[RECORDS[kind]]
    out = struct.pack(">BBH", kind, fields.get("reserved", 0), fields.get("reserved2", 0))
    if kind == TRANSFER:
        return out + encode_transfer(record)
    if kind == CHANGE_ATTRIBUTES:
        return out + encode_change_attributes(record)
    return out + struct.pack(">BBH", record.get("application_type", 0), record.get("reserved", 0),
                             record.get("reserved2", 0))


BODIES[23] = ("operation_extra_options", _decode_extra_options, _encode_extra_options)
