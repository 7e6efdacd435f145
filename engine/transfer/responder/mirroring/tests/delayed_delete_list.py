#!/usr/bin/python3
"""Reads or writes a delayed-deletion list, independently of the engine.

  delayed_delete_list.py decode FILE   prints the list's records as JSON
  delayed_delete_list.py encode        reads records as JSON on standard input
                                       and prints the list's lines

A list is one line per record, each the standard Base64 form of the record
followed by CR LF. A record, little-endian: sequence (4), state (1), zero
(1), reason (2), path length (2), path, specifier length (2), specifier.
Records in JSON carry sequence, state and reason as numbers and path and
specifier in lower-case hexadecimal; decode adds each line's length.
"""

import base64
import json
import struct
import sys

HEAD = struct.Struct("<IBBHH")
LENGTH = struct.Struct("<H")


def decode(data):
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        raise ValueError("the list does not end with CR LF")
    records = []
    for line in lines[:-1]:
        record = base64.b64decode(line, validate=True)
        sequence, state, zero, reason, path_length = HEAD.unpack_from(record)
        path = record[HEAD.size:HEAD.size + path_length]
        (specifier_length,) = LENGTH.unpack_from(record, HEAD.size + path_length)
        specifier = record[HEAD.size + path_length + LENGTH.size:]
        if zero != 0 or len(path) != path_length or len(specifier) != specifier_length:
            raise ValueError("a record of another length than its fields")
        if len(line) != 4 * ((len(record) + 2) // 3):
            raise ValueError("a line of another length than its record needs")
        records.append({"sequence": sequence, "state": state, "reason": reason, "path": path.hex(),
                        "specifier": specifier.hex(), "line": len(line)})
    return records


def encode(records):
    out = b""
    for r in records:
        path, specifier = bytes.fromhex(r["path"]), bytes.fromhex(r["specifier"])
        record = (HEAD.pack(r["sequence"], r["state"], 0, r["reason"], len(path)) + path +
                  LENGTH.pack(len(specifier)) + specifier)
        out += base64.b64encode(record) + b"\r\n"
    return out


def main():
    if sys.argv[1] == "decode":
        with open(sys.argv[2], "rb") as f:
            print(json.dumps(decode(f.read()), sort_keys=True))
    else:
        sys.stdout.buffer.write(encode(json.load(sys.stdin)))


if __name__ == "__main__":
    main()
