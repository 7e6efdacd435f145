#!/usr/bin/python3
"""kelvwire: an independent reader and writer of Kelv datagrams.

Every field is little-endian. decode(bytes) -> dict, encode(dict) -> bytes;
both raise ValueError for a datagram or field set that its type does not
allow. From the command line: `decode` reads hex on stdin and prints one JSON
object; `encode` reads a JSON object and prints hex.
"""
import json
import struct
import sys

TYPES = {
    0xF1AC2E01: "SYN", 0xF1AC2E02: "SYNACK", 0xF1AC2E03: "SYNACKACK",
    0xF1AC2E04: "FIN", 0xF1AC2E05: "FINACK", 0xF1AC2E06: "FINACKACK",
    0xF1AC2E07: "DATA", 0xF1AC2E08: "CONTROL_MAIN", 0xF1AC2E09: "CONTROL_SINGLE",
    0xF1AC2E0A: "CONTROL_LOSS", 0xF1AC2E0B: "PING", 0xF1AC2E0C: "MSS_DISCOVERY",
    0xF1AC2E0D: "MSS_DISCOVERY_ECHO", 0xF1AC2E0E: "RESET", 0xF1AC2E0F: "PROBE",
    0xF1AC2E10: "PROBE_ECHO",
}
CODES = {name: code for code, name in TYPES.items()}
SIGNALS = ("SYN", "SYNACK", "SYNACKACK", "FIN", "FINACK", "FINACKACK", "RESET")

# Fixed part after the 8-byte head: (field name, struct code) in order.
LAYOUT = {name: [("value1", "Q"), ("value2", "Q"), ("value3", "Q")] for name in SIGNALS}
LAYOUT.update({
    "DATA": [("seq", "Q")],
    "CONTROL_MAIN": [("ack", "Q"), ("write_head", "Q"), ("window", "Q"), ("throughput", "I"),
                     ("total_loss", "I"), ("fragment", "B"), ("counter", "B"), ("mss", "H")],
    "CONTROL_SINGLE": [("ack", "Q"), ("write_head", "Q"), ("echo", "Q"), ("peak_mbps", "I")],
    "CONTROL_LOSS": [("ack", "Q"), ("write_head", "Q"), ("start", "Q"), ("end", "Q")],
    "PING": [("rtt", "Q"), ("clock", "Q")],
    "MSS_DISCOVERY": [("index", "q")],
    "MSS_DISCOVERY_ECHO": [("index", "q")],
    "PROBE": [("index", "q"), ("offset", "Q"), ("value3", "Q")],
    "PROBE_ECHO": [("index", "q"), ("delay", "Q"), ("elapsed", "Q")],
})
# Types with bytes after the fixed part: DATA payload, CONTROL_MAIN ranges,
# probe filler.
TRAILING = {"DATA": "payload", "CONTROL_MAIN": "ranges", "MSS_DISCOVERY": "filler",
            "MSS_DISCOVERY_ECHO": "filler", "PROBE": "filler"}


def _fmt(name):
    return "<IHH" + "".join(code for _, code in LAYOUT[name])


def decode(data):
    if len(data) < 8:
        raise ValueError("shorter than the head")
    code = struct.unpack_from("<I", data)[0]
    if code not in TYPES:
        raise ValueError("unknown type %#x" % code)
    name = TYPES[code]
    fmt = _fmt(name)
    fixed = struct.calcsize(fmt)
    if len(data) < fixed:
        raise ValueError("%s shorter than %d bytes" % (name, fixed))
    rest = data[fixed:]
    if name not in TRAILING and rest:
        raise ValueError("%s longer than %d bytes" % (name, fixed))
    if name == "DATA" and not rest:
        raise ValueError("DATA without payload")
    values = struct.unpack_from(fmt, data)
    out = {"type": code, "name": name, "port": values[1], "id": values[2], "length": len(data)}
    for (field, _), value in zip(LAYOUT[name], values[3:]):
        out[field] = value
    if name == "CONTROL_MAIN":
        if len(rest) % 16:
            raise ValueError("CONTROL_MAIN ranges not a multiple of 16 bytes")
        if len(rest) // 16 > 80:
            raise ValueError("CONTROL_MAIN with more than 80 ranges")
        out["ranges"] = [list(struct.unpack_from("<QQ", rest, 16 * i)) for i in range(len(rest) // 16)]
    elif name in TRAILING:
        out[TRAILING[name]] = rest.hex()
    return out


def encode(fields):
    name = fields.get("name") or TYPES[fields["type"]]
    if name not in LAYOUT:
        raise ValueError("unknown type name %r" % name)
    values = [CODES[name], fields.get("port", 0), fields.get("id", 0)]
    values += [fields.get(field, 0) for field, _ in LAYOUT[name]]
    out = struct.pack(_fmt(name), *values)
    if name == "CONTROL_MAIN":
        out += b"".join(struct.pack("<QQ", a, b) for a, b in fields.get("ranges", []))
    elif name in TRAILING:
        out += bytes.fromhex(fields.get(TRAILING[name], ""))
    return out


def main(argv):
    if len(argv) != 2 or argv[1] not in ("decode", "encode"):
        sys.stderr.write("usage: kelvwire.py decode|encode\n")
        return 2
    text = sys.stdin.read()
    try:
        if argv[1] == "decode":
            print(json.dumps(decode(bytes.fromhex("".join(text.split()))), sort_keys=True))
        else:
            print(encode(json.loads(text)).hex())
    except (ValueError, KeyError) as e:
        sys.stderr.write("kelvwire: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
