"""The transfer that the opening REQUEST of a remote-initiated transfer
(operation type 0x4F) describes: its destination and sources, the three
modes by name, the transfer's switches of the option flag word by name and
the application type of its extra-options element; and the REQUEST bodies
that describe a given transfer, in the order a REQUEST carries them.

describe(request) takes the dict messages.decode gives of a REQUEST;
request_bodies(transfer) gives the body list messages.encode takes.
Both raise ValueError for what the description cannot hold.
"""

OPERATION_TYPE = 0x4F
APPLICATION_TRANSFER = 1

COPY_MODES = ("ALLCOPY", "UPDATE", "DIFF", "DIFF_STRICT", "SYNC")
# On the wire CONFIRM is 1 and FORCE 0; the others keep their numbers.
OVERWRITE_MODES = ("FORCE", "CONFIRM", "RENAME", "MOVE", "SYNC")
FAULT_ACTIONS = ("HALT", "SKIP", "HALT_EX")

# bit of the option flag word -> switch
OPTION_BITS = (
    (0, "preserve_permission"), (1, "copy_in_recursive"), (2, "anydirs"), (3, "regex"), (4, "verify_payload"),
    (6, "copy_symbolic_link"), (7, "follow_symbolic_link"), (8, "no_copy_empty_file"),
    (9, "no_copy_empty_directory"), (10, "no_copy_file_start_in_dot"), (11, "no_copy_directory_start_in_dot"),
    (12, "copy_hidden"), (13, "check_archive"), (14, "no_dead_symbolic_link"), (15, "preserve_win32_read_only"),
    (16, "use_proper_copy_and_sync"), (19, "dereference_source"),
    (20, "atomic_like_saving_overwrite_temporary_file"), (30, "no_session_io"),
)


def _named(table, value, what):
    if value >= len(table):
        raise ValueError("%s %d is not one the operation knows" % (what, value))
    return table[value]


def _text(hex_path):
    return bytes.fromhex(hex_path).decode("utf-8")


def describe(request):
    """The described transfer; the destination and mode bodies and one
    extra-options element of type 0x4F first are required."""
    by_code = {}
    for body in request["bodies"]:
        by_code.setdefault(body["code"], []).append(body)
    for code, name in ((5, "destination"), (65, "mode"), (22, "operation options"), (23, "extra options")):
        if code not in by_code:
            raise ValueError("a remote-initiated transfer's REQUEST has no %s body" % name)
    extra = by_code[23][0]
    if extra["operation_type"] != OPERATION_TYPE:
        raise ValueError("the first extra-options element is of operation type 0x%02x" % extra["operation_type"])
    mode = by_code[65][0]
    word = by_code[22][0]["flag_options"]
    indicator = by_code.get(20, [None])[0]
    sources = by_code.get(6, [{"paths": []}])[0]["paths"]
    return {
        "operation": "0x%02x/%d" % (indicator["type"], indicator["sequence"]) if indicator else "-",
        "destination": _text(by_code[5][0]["path"]),
        "sources": [_text(p["path"]) for p in sources],
        "copy": _named(COPY_MODES, mode["copy"], "copy mode"),
        "overwrite": _named(OVERWRITE_MODES, mode["overwrite"], "overwrite code"),
        "fault_action": _named(FAULT_ACTIONS, mode["fault_action"], "fault action"),
        "options": [name for bit, name in OPTION_BITS if word >> bit & 1],
        "application_type": extra["remote_operation"]["application_type"],
    }


def request_bodies(transfer, sequence=0):
    """The bodies of the REQUEST that asks the peer to run transfer (keys
    as describe gives them; missing ones are empty or the first mode);
    sequence 0 leaves the operation indicator out."""
    bits = {name: bit for bit, name in OPTION_BITS}
    word = 0
    for name in transfer.get("options", ()):
        word |= 1 << bits[name]
    bodies = [{"code": 5, "path": transfer.get("destination", "").encode("utf-8").hex()}]
    if transfer.get("sources"):
        bodies.append({"code": 6, "paths": [{"path": s.encode("utf-8").hex()} for s in transfer["sources"]]})
    if sequence:
        bodies.append({"code": 20, "flags": 0, "type": OPERATION_TYPE, "sequence": sequence})
    bodies.append({"code": 65, "copy": COPY_MODES.index(transfer.get("copy", "ALLCOPY")),
                   "overwrite": OVERWRITE_MODES.index(transfer.get("overwrite", "FORCE")),
                   "fault_action": FAULT_ACTIONS.index(transfer.get("fault_action", "HALT"))})
    bodies.append({"code": 22, "flag_options": word})
    bodies.append({"code": 23, "operation_type": OPERATION_TYPE,
                   "remote_operation": {"application_type": transfer.get("application_type", APPLICATION_TRANSFER)}})
    return bodies
