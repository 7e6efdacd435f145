"""Messages whose every field carries a value of its own, made from the
field tables, and what a reader of the library makes of them."""
import copy

import ipcwire as W


def arg_value(type_name, n):
    """The n-th field's value: distinct per field, spanning each type's range."""
    if type_name == "Bool":
        return (n * 7) % 256  # a byte, not only 0 and 1
    if type_name == "Uint8":
        return (n * 13 + 1) % 256
    if type_name == "Uint16":
        return (0x1000 + n * 257) % 0x10000
    if type_name == "Uint32":
        return (0x80000000 + n * 65537) % 0x100000000
    if type_name == "Uint64":
        return (0x8000000000000000 + n * 4294967311) % (1 << 64)
    if type_name == "Float":
        return float(n) + 0.5
    if type_name == "Double":
        return -float(n) / 4
    if type_name == "Bytes":
        return bytes(range(n % 256))
    if type_name == "NTS":
        return None if n % 5 == 0 else ("" if n % 5 == 1 else "f%d-\u00e9-%s" % (n, "x" * (n % 9)))
    if type_name == "Tm":
        return [n % 60, (n + 1) % 60, n % 24, 1 + n % 28, n % 12, 100 + n, n % 7, n % 366, (n % 3) - 1, -3600 * n]
    if type_name == "SeqUint16":
        return [(n * 31 + k) % 0x10000 for k in range(n % 4)]
    if type_name == "SeqNTS":
        return ["s%d.%d" % (n, k) for k in range(n % 4)]
    if type_name == "NormalSeqNTS":
        count = n % 4
        return {"count": count, "capacity": 0 if count == 0 else 256, "items": ["/p%d/%d" % (n, k) for k in range(count)]}
    raise ValueError(type_name)


def arg(type_name, n):
    value = arg_value(type_name, n)
    unset = 1 if (type_name == "NTS" and value is None) or n % 6 == 0 else 0
    return {"term_id": n % 3, "operation_id": (n * 5) % 7, "data_type": W.DATA_TYPES[type_name], "unset": unset,
            "value": value}


def pattern_fields(field_list, start):
    out = {}
    n = start
    for field, type_name in field_list:
        n += 1
        if type_name == "TransferRequest":
            nested = W.request_fields("operation_create_transfer")
            out[field] = {"cmd_id": W.TRANSFER_CREATE_ID, "head": {"seq": n, "term_id": n + 1, "operation_id": n + 2},
                          "fields": pattern_fields(nested, n)}
            n += len(nested)
        elif type_name == "TransferResponseHead":
            out[field] = {"cmd_id": W.TRANSFER_CREATE_ID, "seq": n, "result": n + 1, "term_id": n + 2,
                          "operation_id": n + 3}
        else:
            out[field] = arg(type_name, n)
    return out


def pattern_message(kind, name, seq=0x1234):
    head = W.make_head(kind, W.COMMANDS[name][0], seq=seq, result=0x007F, term_id=0x0102, operation_id=0x0304)
    return {"kind": kind, "name": name, "cmd_id": W.COMMANDS[name][0], "head": head,
            "fields": pattern_fields(W.fields_of(kind, name), 0)}


def as_read(message):
    """The message as the library holds it once read: an absent text is the
    empty text, an empty normal sequence has 256 slots."""
    out = copy.deepcopy(message)

    def walk(fields):
        for value in fields.values():
            if "fields" in value:
                walk(value["fields"])
            elif value.get("data_type") == W.DATA_TYPES["NTS"] and value["value"] is None:
                value["value"] = ""
            elif value.get("data_type") == W.DATA_TYPES["NormalSeqNTS"] and value["value"]["capacity"] == 0:
                value["value"]["capacity"] = 256
    walk(out["fields"])
    return out


def all_messages():
    for name in W.COMMANDS:
        for kind in ("request", "response"):
            yield kind, name
