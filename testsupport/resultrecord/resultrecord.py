#!/usr/bin/python3
"""Reads a result-record file: headers and records as one JSON object."""

import json
import re
import sys

LINE_MAX = 8195
ESCAPE = re.compile(rb"\\#([0-3][0-7][0-7])")


def unescape(field):
    return list(ESCAPE.sub(lambda m: bytes([int(m.group(1), 8)]), field))


def lines(data):
    """Complete lines, line breaks removed; over-long and cut-off ones dropped."""
    parts = data.split(b"\n")
    for part in parts[:-1]:  # the last part has no line feed after it
        if len(part) > LINE_MAX:
            continue
        yield part.rstrip(b"\r")


def hexadecimal(field):
    m = re.match(rb"\s*([+-]?)([0-9A-Fa-f]{1,8})", field)
    if not m:
        return 0
    value = int(m.group(2), 16)
    return (-value) & 0xFFFFFFFF if m.group(1) == b"-" else value


def source_index(field):
    m = re.match(rb"SRC([0-9]+)", field)
    return int(m.group(1)) if m else None


class Unreadable(Exception):
    """A source keyword that does not fit the number of sources, or a header without value."""


def split(line):
    """The fields of a line and where each begins."""
    return [(m.group(0), m.start()) for m in re.finditer(rb"[^ ]+", line)]


def header(line, sources):
    fields = [f for f, _ in split(line)]
    key = fields[0].upper()
    if key == b"DST":
        kind = 2
    elif key == b"TRANSFER":
        kind = 3
    elif key.startswith(b"SRC") or key.startswith(b"TRANSFER"):
        kind = 1
    else:
        return None
    index = 0
    if kind == 1:
        if sources < 2:
            if len(fields[0]) != 3:
                raise Unreadable()
        else:
            index = source_index(fields[0])
            if index is None or index > 0xFFFFFFFF:
                raise Unreadable()
    value_at = split(line)[0][1] + len(fields[0]) + 1  # the rest after one blank
    if value_at > len(line):
        raise Unreadable()
    return {"type": kind, "index": index, "value": unescape(line[value_at:])}


def record(line, sources):
    starts = split(line)
    fields = [f for f, _ in starts]
    status = fields[0].upper()
    if status not in (b"OK", b"NG", b"SW", b"ST"):
        return None
    want = 6 if sources >= 2 else 5
    if len(fields) < 4:
        return None
    if status in (b"SW", b"ST"):
        if fields[1] != b"----":
            return None
        reason = 0
    else:
        reason = hexadecimal(fields[1]) & 0xFFFF
    source = 0
    if sources >= 2:
        if len(fields) < 5:
            return None
        source = source_index(fields[4])
        if source is None or source >= sources:
            return None
    if len(fields) < want:
        return None
    field, start = starts[want - 2]
    path = line[start + len(field) + 1:]  # the rest after the field before it and one blank
    if status in (b"SW", b"ST") and path == b"FILES OMITTED":
        return None
    return {"result": fields[0].decode("latin-1"), "reason": reason, "kind": fields[2].decode("latin-1"),
            "sequence": hexadecimal(fields[3]), "source": source, "path": unescape(path)}


def read(data, sources):
    """Every header (up to one that cannot be read) and every record."""
    out = {"headers": [], "records": []}
    for line in (x for x in lines(data) if split(x)):
        r = record(line, sources)
        if r is not None:
            out["records"].append(r)
    for line in (x for x in lines(data) if split(x)):
        try:
            h = header(line, sources)
        except Unreadable:
            out["unreadable"] = True
            break
        if h is not None:
            out["headers"].append(h)
    return out


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    json.dump(read(data, int(sys.argv[2])), sys.stdout, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
