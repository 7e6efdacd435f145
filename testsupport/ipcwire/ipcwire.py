"""An independent reader and writer of the local IPC protocol between the
engine and its client: typed elements with a header and a matching footer,
command requests and responses with their heads, data arguments with their
data head and unset flag, and every command's fields in wire order.

A message is a dict:
  {"kind": "request" | "response", "name": "term_create", "cmd_id": int,
   "head": {"seq", "result" (responses), "term_id", "operation_id"},
   "fields": {field name: argument}}
An argument is a dict {"term_id", "operation_id", "data_type", "unset",
"value"}; values: int for the numbers and Bool (the byte as sent), float,
bytes or None (Bytes), str or None (NTS, UTF-8), a list of ten ints (Tm:
seconds, minutes, hours, day of month, month, year, day of week, day of
year, daylight flag, offset from UTC), a list of ints (SeqUint16), a list
of str (SeqNTS), {"count", "capacity", "items"} (NormalSeqNTS); a nested
transfer request is {"cmd_id", "head", "fields"}, a nested response head
{"cmd_id", "seq", "result", "term_id", "operation_id"}.

Every malformed input raises WireError.
"""
import struct

import fields as F

BOOL, UINT8, UINT16, UINT32, UINT64, FLOAT, DOUBLE = 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6
SEQ, BYTES, NTS, CSTRUCT = 0xF1, 0xFD, 0xFE, 0xFF
PRIMITIVE, CONSTRUCTED, FOOTER, ABSENT = 0x80, 0x40, 0x10, 0x01
REQUEST, RESPONSE, DATA = 1, 2, 3
MARKER = bytes([0x05, 0x00, 0x00, 0x08])

FIXED_FORMATS = {BOOL: "<B", UINT8: "<B", UINT16: "<H", UINT32: "<I", UINT64: "<Q", FLOAT: "<f", DOUBLE: "<d"}
LENGTH_TYPES = (SEQ, BYTES, NTS, CSTRUCT)

DATA_TYPES = {
    "Bool": 0x01010000, "Uint8": 0x01020000, "Uint16": 0x01030000, "Uint32": 0x01040000,
    "Uint64": 0x01050000, "Float": 0x01060000, "Double": 0x01070000, "Bytes": 0x01110000,
    "NTS": 0x01120000, "Tm": 0x01130000, "SeqUint16": 0x01210300, "SeqNTS": 0x01211200,
    "NormalSeqNTS": 0x01221200,
}
ELEMENT_OF = {"Bool": BOOL, "Uint8": UINT8, "Uint16": UINT16, "Uint32": UINT32, "Uint64": UINT64,
              "Float": FLOAT, "Double": DOUBLE}

TRANSFER_CREATE_ID = 0x02010100


def cmd_id(family, group, code):
    return family << 24 | group << 16 | code << 8


# name: (command id, request fields, response fields, head kind of the request)
COMMANDS = {
    "proc_begin": (0x03010000, F.PROC_BEGIN, F.NONE, "proc"),
    "proc_end": (0x03020000, F.NONE, F.NONE, "proc"),
    "term_create": (0x01010000, F.TERM_CREATE, F.NONE, "term"),
    "term_confirm_known_host": (0x01020100, F.CONFIRM_KNOWN_HOST, F.CONFIRM_KNOWN_HOST_ANSWER, "term"),
    "term_confirm_user": (0x01020200, F.CONFIRM_USER, F.CONFIRM_USER_ANSWER, "term"),
    "term_confirm_passphrase": (0x01020300, F.CONFIRM_PASSPHRASE, F.CONFIRM_PASSPHRASE_ANSWER, "term"),
    "term_connect_start": (0x01030100, F.CONNECT_START, F.NONE, "term"),
    "term_connect_is_working": (0x01030200, F.NONE, F.WORKING, "term"),
    "term_connect_get_result": (0x01030300, F.NONE, F.REASON, "term"),
    "term_modify_bwlimit": (0x01040100, F.MODIFY_BWLIMIT, F.NONE, "term"),
    "term_is_working": (0x01050000, F.NONE, F.WORKING, "term"),
    "term_close": (0x017F0000, F.NONE, F.NONE, "term"),
    "term_abort": (0x01810000, F.REASON, F.NONE, "term"),
    "term_on_abort": (0x01820000, F.REASON, F.NONE, "term"),
    "term_release": (0x01FF0000, F.NONE, F.NONE, "term"),
    "operation_create_transfer": (0x02010100, F.TRANSFER, F.NONE, "create"),
    "operation_create_remove": (0x02010200, F.REMOVE, F.NONE, "create"),
    "operation_create_listraw": (0x02010300, F.LISTRAW, F.NONE, "create"),
    "operation_create_mkd": (0x02010400, F.MKD, F.NONE, "create"),
    "operation_create_pwd": (0x02010500, F.PWD, F.NONE, "create"),
    "operation_create_cwd": (0x02010600, F.CWD, F.NONE, "create"),
    "operation_create_rename": (0x02010700, F.RENAME, F.NONE, "create"),
    "operation_create_link": (0x02010800, F.LINK, F.NONE, "create"),
    "operation_create_chattr": (0x02010900, F.CHATTR, F.NONE, "create"),
    "operation_create_rop": (0x02010A00, F.ROP, F.ROP_ANSWER, "create"),
    "operation_start": (0x02020000, F.NONE, F.NONE, "operation"),
    "operation_confirm_transfer_initiator": (0x02020100, F.OVERWRITE, F.OVERWRITE_ANSWER, "operation"),
    "operation_confirm_transfer_responder": (0x02020200, F.OVERWRITE, F.OVERWRITE_ANSWER, "operation"),
    "operation_confirm_transfer_initiator_ff": (0x02020300, F.FILE_FILTER, F.FILE_FILTER_ANSWER, "operation"),
    "operation_confirm_transfer_responder_ff": (0x02020400, F.FILE_FILTER, F.FILE_FILTER_ANSWER, "operation"),
    "operation_is_working": (0x02030000, F.NONE, F.WORKING, "operation"),
    "operation_shutdown": (0x02040000, F.NONE, F.NONE, "operation"),
    "operation_get_result": (0x02050000, F.NONE, F.OPERATION_RESULT, "operation"),
    "operation_abort": (0x02810000, F.OPERATION_ABORT, F.NONE, "operation"),
    "operation_on_abort": (0x02820000, F.OPERATION_ABORT, F.NONE, "operation"),
    "operation_release": (0x02FF0000, F.NONE, F.NONE, "operation"),
}
BY_ID = {spec[0]: name for name, spec in COMMANDS.items()}


class WireError(ValueError):
    pass


# Writing.

class Writer:
    def __init__(self):
        self.out = bytearray()
        self.open = []

    def mark(self, code, flags, value=0):
        self.out += bytes([code, flags])
        if flags & (PRIMITIVE | CONSTRUCTED) and code in LENGTH_TYPES:
            self.out += struct.pack("<H", value)

    def fixed(self, code, value):
        self.mark(code, PRIMITIVE)
        self.out += struct.pack(FIXED_FORMATS[code], value)
        self.mark(code, PRIMITIVE | FOOTER)

    def variable(self, code, data, text=False):
        """data None: an absent element."""
        if data is None:
            self.mark(code, PRIMITIVE | ABSENT, 0)
            self.mark(code, PRIMITIVE | ABSENT | FOOTER, 0)
            return
        content = data + b"\0" if text else data
        if len(content) > 0xFFFF:
            raise WireError("element longer than its length field")
        self.mark(code, PRIMITIVE, len(content))
        self.out += content
        self.mark(code, PRIMITIVE | FOOTER, len(content))

    def text(self, value):
        self.variable(NTS, None if value is None else value.encode("utf-8"), text=True)

    def begin(self, kind):
        if not 0 <= kind < 32:
            raise WireError("constructed type beyond 31")
        self.out += bytes([kind, CONSTRUCTED])
        self.open.append(kind)

    def end(self):
        self.out += bytes([self.open.pop(), CONSTRUCTED | FOOTER])


# Reading.

class Reader:
    """Over bytes, or over a function that returns up to n bytes (b"" at the end)."""

    def __init__(self, source):
        if isinstance(source, (bytes, bytearray)):
            data, self.pos = bytes(source), 0

            def take(n):
                chunk = data[self.pos:self.pos + n]
                self.pos += len(chunk)
                return chunk
            self.take = take
        else:
            self.take = source

    def read(self, n):
        out = b""
        while len(out) < n:
            chunk = self.take(n - len(out))
            if not chunk:
                raise WireError("end of stream")
            out += chunk
        return out

    def mark(self):
        code, flags = self.read(2)
        value = None
        if flags & (PRIMITIVE | CONSTRUCTED) and code in LENGTH_TYPES:
            value = struct.unpack("<H", self.read(2))[0]
        return code, flags, value

    def header(self, code):
        got, flags, value = self.mark()
        if got != code or not flags & PRIMITIVE or flags & FOOTER:
            raise WireError("expected element 0x%02X, found 0x%02X flags 0x%02X" % (code, got, flags))
        return flags, value

    def footer(self, code):
        got, flags, value = self.mark()
        if got != code or not flags & PRIMITIVE or not flags & FOOTER:
            raise WireError("expected footer of 0x%02X, found 0x%02X flags 0x%02X" % (code, got, flags))
        return flags, value

    def fixed(self, code):
        self.header(code)
        fmt = FIXED_FORMATS[code]
        value = struct.unpack(fmt, self.read(struct.calcsize(fmt)))[0]
        self.footer(code)
        return value

    def variable(self, code):
        """(absent, content); the footer repeats the header's length."""
        flags, length = self.header(code)
        content = self.read(length)
        end_flags, end_length = self.footer(code)
        if end_length != length:
            raise WireError("footer length %d, header length %d" % (end_length, length))
        if (end_flags & ABSENT) != (flags & ABSENT):
            raise WireError("footer and header disagree on absence")
        return bool(flags & ABSENT), content

    def text(self):
        absent, content = self.variable(NTS)
        if absent and not content:
            return None
        if not content or content[-1] != 0:
            raise WireError("text without its terminator")
        return content[:-1].decode("utf-8")

    def begin(self):
        kind, flags = self.read(2)
        if flags != CONSTRUCTED:
            raise WireError("expected a constructed header, found 0x%02X 0x%02X" % (kind, flags))
        return kind

    def end(self, kind):
        got, flags = self.read(2)
        if got != kind or flags != CONSTRUCTED | FOOTER:
            raise WireError("expected the footer of group %d, found 0x%02X 0x%02X" % (kind, got, flags))


# Data arguments.

def fresh_value(type_name):
    """The value of a newly made argument."""
    return {"Bytes": None, "NTS": None, "Tm": [0] * 10, "SeqUint16": [], "SeqNTS": [],
            "NormalSeqNTS": {"count": 0, "capacity": 0, "items": []},
            "Float": 0.0, "Double": 0.0}.get(type_name, 0)


def fresh_arg(type_name):
    return {"term_id": 0, "operation_id": 0, "data_type": DATA_TYPES[type_name], "unset": 1,
            "value": fresh_value(type_name)}


def write_arg(w, type_name, arg):
    w.fixed(UINT16, arg["term_id"])
    w.fixed(UINT16, arg["operation_id"])
    w.fixed(UINT32, arg.get("data_type", DATA_TYPES[type_name]))
    w.fixed(BOOL, arg["unset"])
    value = arg["value"]
    if type_name in ELEMENT_OF:
        w.fixed(ELEMENT_OF[type_name], value)
    elif type_name == "Bytes":
        w.variable(BYTES, value)
    elif type_name == "NTS":
        w.text(value)
    elif type_name == "Tm":
        for field in value[:9]:
            w.fixed(UINT32, field & 0xFFFFFFFF)
        w.fixed(UINT64, value[9] & 0xFFFFFFFFFFFFFFFF)
    elif type_name == "SeqUint16":
        w.fixed(UINT8, len(value))
        for item in value:
            w.fixed(UINT16, item)
    elif type_name == "SeqNTS":
        w.fixed(UINT8, len(value))
        for item in value:
            w.text(item)
    elif type_name == "NormalSeqNTS":
        w.fixed(UINT32, value["count"])
        w.fixed(UINT32, value["capacity"])
        for item in value["items"]:
            w.text(item)
    else:
        raise WireError("no such argument type " + type_name)


def signed(value, bits):
    return value - (1 << bits) if value >= 1 << (bits - 1) else value


def read_arg(r, type_name):
    arg = {"term_id": r.fixed(UINT16), "operation_id": r.fixed(UINT16), "data_type": r.fixed(UINT32)}
    if arg["data_type"] != DATA_TYPES[type_name]:
        raise WireError("data type 0x%08X where %s was expected" % (arg["data_type"], type_name))
    return read_arg_value(r, type_name, arg)


def read_arg_value(r, type_name, arg):
    """The unset flag and the value after the data head in arg."""
    arg["unset"] = r.fixed(BOOL)
    if type_name in ELEMENT_OF:
        value = r.fixed(ELEMENT_OF[type_name])
    elif type_name == "Bytes":
        absent, content = r.variable(BYTES)
        value = None if absent else content
    elif type_name == "NTS":
        value = r.text()
    elif type_name == "Tm":
        value = [signed(r.fixed(UINT32), 32) for _ in range(9)] + [signed(r.fixed(UINT64), 64)]
    elif type_name == "SeqUint16":
        value = [r.fixed(UINT16) for _ in range(r.fixed(UINT8))]
    elif type_name == "SeqNTS":
        value = [r.text() for _ in range(r.fixed(UINT8))]
    elif type_name == "NormalSeqNTS":
        count, capacity = r.fixed(UINT32), r.fixed(UINT32)
        if capacity < count:
            raise WireError("capacity %d below count %d" % (capacity, count))
        value = {"count": count, "capacity": capacity, "items": [r.text() for _ in range(count)]}
    else:
        raise WireError("no such argument type " + type_name)
    arg["value"] = value
    return arg


# Commands.

def family_of(cmd):
    return cmd >> 24


def request_fields(name):
    spec = COMMANDS[name]
    return (F.OPERATION_CREATE_COMMON if spec[3] == "create" else []) + spec[1]


def fields_of(kind, name):
    return request_fields(name) if kind == "request" else COMMANDS[name][2]


def fresh_fields(field_list):
    out = {}
    for field, type_name in field_list:
        if type_name == "TransferRequest":
            out[field] = {"cmd_id": TRANSFER_CREATE_ID, "head": {"seq": 0, "term_id": 0, "operation_id": 0},
                          "fields": fresh_fields(request_fields("operation_create_transfer"))}
        elif type_name == "TransferResponseHead":
            out[field] = {"cmd_id": TRANSFER_CREATE_ID, "seq": 0, "result": 0, "term_id": 0, "operation_id": 0}
        else:
            out[field] = fresh_arg(type_name)
    return out


def make_head(kind, cmd, seq=0, result=0, term_id=0, operation_id=0):
    """A head with the fields of the command's family and kind."""
    head = {"seq": seq}
    if kind == "response":
        head["result"] = result
    if family_of(cmd) in (1, 2):
        head["term_id"] = term_id
    if family_of(cmd) == 2:
        head["operation_id"] = operation_id
    return head


def fresh_message(kind, name):
    """What the library's construct function makes."""
    head = make_head(kind, COMMANDS[name][0])
    return {"kind": kind, "name": name, "cmd_id": COMMANDS[name][0], "head": head,
            "fields": fresh_fields(fields_of(kind, name))}


def write_head(w, kind, cmd, head, family=None):
    """family: the ids to write, by default those of the command's family."""
    family = family_of(cmd) if family is None else family
    w.fixed(UINT32, cmd)
    w.fixed(UINT16, head["seq"])
    if kind == "response":
        w.fixed(UINT16, head["result"])
    if family in (1, 2):
        w.fixed(UINT16, head["term_id"])
    if family == 2:
        w.fixed(UINT16, head["operation_id"])


def read_ids(r, family, head):
    if family in (1, 2):
        head["term_id"] = r.fixed(UINT16)
    if family == 2:
        head["operation_id"] = r.fixed(UINT16)
    return head


def write_fields(w, field_list, values):
    for field, type_name in field_list:
        value = values[field]
        if type_name == "TransferRequest":
            write_head(w, "request", value["cmd_id"], value["head"], family=2)
            write_fields(w, request_fields("operation_create_transfer"), value["fields"])
        elif type_name == "TransferResponseHead":
            write_head(w, "response", value["cmd_id"], value, family=2)
        else:
            write_arg(w, type_name, value)


def read_fields(r, field_list):
    out = {}
    for field, type_name in field_list:
        if type_name == "TransferRequest":
            cmd = r.fixed(UINT32)
            head = read_ids(r, 2, {"seq": r.fixed(UINT16)})
            out[field] = {"cmd_id": cmd, "head": head,
                          "fields": read_fields(r, request_fields("operation_create_transfer"))}
        elif type_name == "TransferResponseHead":
            cmd = r.fixed(UINT32)
            head = {"cmd_id": cmd, "seq": r.fixed(UINT16), "result": r.fixed(UINT16)}
            out[field] = read_ids(r, 2, head)
        else:
            out[field] = read_arg(r, type_name)
    return out


def encode_message(message):
    w = Writer()
    kind = message["kind"]
    w.begin(REQUEST if kind == "request" else RESPONSE)
    write_head(w, kind, message["cmd_id"], message["head"])
    write_fields(w, fields_of(kind, message["name"]), message["fields"])
    w.end()
    return bytes(w.out)


def read_message(r):
    return read_message_in(r, r.begin())


def read_message_in(r, group):
    """The message of the constructed header group already read."""
    if group not in (REQUEST, RESPONSE):
        raise WireError("constructed type %d is not a command" % group)
    kind = "request" if group == REQUEST else "response"
    cmd = r.fixed(UINT32)
    head = {"seq": r.fixed(UINT16)}
    if kind == "response":
        head["result"] = r.fixed(UINT16)
    name = BY_ID.get(cmd)
    if name is None:
        raise WireError("unknown command 0x%08X" % cmd)
    read_ids(r, family_of(cmd), head)
    message = {"kind": kind, "name": name, "cmd_id": cmd, "head": head,
               "fields": read_fields(r, fields_of(kind, name))}
    r.end(group)
    return message


DATA_TYPE_NAMES = {code: name for name, code in DATA_TYPES.items()}


def encode_data(type_name, arg):
    """A data notification: one data argument of its own."""
    w = Writer()
    w.begin(DATA)
    write_arg(w, type_name, arg)
    w.end()
    return bytes(w.out)


def read_any(r):
    """A command message, or a data notification as {"kind": "data",
    "type": type name, "arg": argument}."""
    group = r.begin()
    if group != DATA:
        return read_message_in(r, group)
    arg = {"term_id": r.fixed(UINT16), "operation_id": r.fixed(UINT16), "data_type": r.fixed(UINT32)}
    type_name = DATA_TYPE_NAMES.get(arg["data_type"])
    if type_name is None:
        raise WireError("unknown data type 0x%08X" % arg["data_type"])
    read_arg_value(r, type_name, arg)
    r.end(group)
    return {"kind": "data", "type": type_name, "arg": arg}


def decode_message(data):
    r = Reader(data)
    message = read_message(r)
    if r.pos != len(data):
        raise WireError("%d bytes after the message" % (len(data) - r.pos))
    return message
