#!/usr/bin/env python3
"""An engine for the remote file system's tests whose remote is Windows: it
connects, answers the listing-style question with "DIR", lists every folder
in the style of "dir /-C" (with the owner column for " /Q", the hidden
entries for " /AH"; a folder whose name holds "nohidden" has none, and its
hidden pass ends as dir does, with "File Not Found" and exit code 1), and
ends every other operation well, but for the make-directory
operations of the folders "refused", "gone" and "exists". The paths and options of the listings,
working-directory changes, removals and moves are written down, one JSON
line each, in "$XDG_RUNTIME_DIR/windows-engine.requests"."""
import json
import os

from scripted_engine import lines, serve

OWNER = "BUILTIN\\Administrators "
HEAD = [" Volume in drive C has no label.", " Volume Serial Number is 1234-5678", "", " Directory of C:\\a\\b", ""]


def owned(owner, rest):
    return (owner.ljust(len(OWNER)) if owner is not None else "") + rest


def listing(options, folder):
    owner = "/Q" in options.split()
    pick = (lambda name: name) if owner else (lambda name: None)
    if "/AH" in options.split():
        if "nohidden" in folder:
            return ["File Not Found"], 1
        return HEAD + ["2024/02/29  13:05                10 " + owned(pick("HOST\\user"), ".hidden")], 0
    return HEAD + [
        "2024/02/29  13:05    <DIR>          " + owned(pick(OWNER.strip()), "."),
        "2024/02/29  13:05    <DIR>          " + owned(pick(OWNER.strip()), ".."),
        "2024/02/29  13:05              1234 " + owned(pick("HOST\\user"), "file one.txt"),
        "2024/01/02  03:04    <JUNCTION>     " + owned(pick("HOST\\user"), "j [C:\\target]"),
        "               2 File(s)           1244 bytes",
    ], 0


def write_down(m):
    fields = {k: a["value"] for k, a in m["fields"].items() if not a["unset"]}
    for key, value in fields.items():
        if isinstance(value, dict):
            fields[key] = value["items"]
    with open(os.path.join(os.environ["XDG_RUNTIME_DIR"], "windows-engine.requests"), "a") as out:
        out.write(json.dumps({"name": m["name"][len("operation_create_"):], "fields": fields}) + "\n")


def on_start(op, create):
    if create is None or create["name"] != "operation_create_listraw":
        return
    f = create["fields"]
    if f["query_command_name"]["value"]:
        lines(op, ["DIR"])
    else:
        lines(op, *listing(f["command_options"]["value"], f["paths"]["value"]["items"][0]))


def made_folder(create):
    """The folder a make-directory names, or ""."""
    if create is None or create["name"] != "operation_create_mkd":
        return ""
    return create["fields"]["paths"]["value"]["items"][0]


# A folder named "refused" cannot start; one named "gone" ends with the
# connection lost, one named "exists" with a file of its name.
ENDS = {"gone": (1, 0xBFFC), "exists": (1, 0xA002)}

serve(on_start, on_create=lambda m: write_down(m) if m["name"] != "operation_create_pwd" else None,
      start_result=lambda create: 1 if made_folder(create).endswith("refused") else 0,
      result_of=lambda create: ENDS.get(made_folder(create).rsplit("\\", 1)[-1], (0, 0)))
