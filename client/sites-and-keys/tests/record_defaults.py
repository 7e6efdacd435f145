#!/usr/bin/env python3
"""The keys and defaults of the client's three JSON records, as Python's json
sees them: writes damaged files for the client to read, and checks what the
client wrote back.

  record_defaults.py mistyped <record> <path>   every key of the wrong type, and an unknown key
  record_defaults.py truncated <record> <path>  a whole record cut in half
  record_defaults.py check <record> <path>      every key present, of its type, with its default

<record> is preferences, key or site. "check" prints "ok" or what differs."""
import json
import os
import sys

# key: (JSON type, the value a record keeps when the key cannot be taken)
PREFERENCES = {
    # a record without a language of its own takes the program's, en_US, on
    # a machine set to no language (the tests run in the C locale)
    "locale": (str, "en_US"), "applicationLog": (bool, True), "sessionLog": (bool, True),
    "logLevel": (str, "normal"), "logRolling": (bool, False), "logRollingFileSize": (int, 1048576),
    "logRollingBackups": (int, 5), "externalCooperationLog": (bool, False),
    "externalCooperationLogKeepDays": (int, 3), "transferControlConcurrentLimit": (int, 1),
    "transferControlSpeedLimit": (str, ""),
    "transferControlOverwriteFileWithoutConfirmation": (bool, False),
    "transferControlCopySymlink": (bool, False), "transferControlUseTemporaryFile": (bool, True),
    "transferControlPartialFileDir": (str, ".partial"), "transferControlFilterIncludeFiles": (str, ""),
    "transferControlFilterExcludeFiles": (str, ""), "transferControlFilterIncludeDirs": (str, ""),
    "transferControlFilterExcludeDirs": (str, ""), "transferControlSkipZyrFile": (bool, True),
    "fileViewerMaximumFolderFavorites": (int, 10), "fileViewerMaximumFolderHistories": (int, 10),
    "fileViewerLocalFolderFavoritesAndHistoriesCacheManner": (str, "share"),
    "fileViewerLoadSystemInformationForFileTypeOnLocal": (bool, False),
    "fileViewerUseTrashOnLocal": (bool, True), "fileViewerShowHiddenFiles": (bool, False),
    "fileViewerShowSystemFiles": (bool, False), "syncFolderMaximumRunConfFavorites": (int, 10),
    "syncFolderMaximumRunConfHistories": (int, 10), "advancedKelvOptionsEnableMssConf": (bool, False),
    "advancedKelvOptionsEnableBufferConf": (bool, False),
    "advancedSessOptionsDisableMultConn": (bool, False), "advancedSessOptionsMcd": (int, 0),
    "advancedFileViewStripedSessionView": (bool, False),
    "advancedFileViewShowWin32FileOwnerNamesOnRemote": (bool, False),
    "advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote": (bool, False),
    "advancedRecordTransportStat": (bool, False),
}
# Written only when the record holds them.
PREFERENCES_OPTIONAL = {"localBookmark": dict, "speedLimitRegistry": dict}

KEY = {name: (str, "") for name in ["id", "name", "algorithmName", "keyStrengthOption", "publicKeyComment",
                                    "keyData", "rfc4253KeyData", "formatSignature"]}
KEY["keyDataEncrypted"] = (bool, False)

SITE = {name: (str, "") for name in ["id", "name", "host", "username", "authenticationMethod", "keyId",
                                     "protocol", "encryptionSpec", "kelvCongestionControlMode",
                                     "wsProxyServerAddress", "wsProxyServerBypassList",
                                     "localLastUsedDirectory", "localInitialDirectory",
                                     "remoteLastUsedDirectory", "remoteInitialDirectory", "note",
                                     "multiConnConf"]}
SITE.update({name: (bool, False) for name in ["sshKeyAgent", "kelvMssAutoDetection",
                                              "wssIgnoreServerCertificate", "wsUseProxyServer",
                                              "localRememberLastUsed", "remoteRememberLastUsed",
                                              "connectToOldServer1_2"]})
SITE.update({name: (int, 0) for name in ["portNumber", "kelvMssBytes", "wsProxyServerPortNumber", "multiConnMcd"]})
SITE.update({"kelvSendBufferSize": (str, "100M"), "kelvRecvBufferSize": (str, "100M"),
             "wsEnableProxy": (bool, True), "remoteCacheVisited": (bool, True),
             # The stored password is obscured anew at every write.
             "password": (str, None)})
SITE_OPTIONAL = {"localBookmark": dict, "remoteBookmark": dict, "syncRunConfBookmark": dict}

RECORDS = {"preferences": (PREFERENCES, PREFERENCES_OPTIONAL, None),
           "key": (KEY, {}, "keys"), "site": (SITE, SITE_OPTIONAL, "servers")}

WRONG = {bool: "true", int: "7", str: 5, dict: []}


def wrap(record, obj):
    array = RECORDS[record][2]
    return {array: [obj]} if array else obj


def mistyped(record):
    table, optional, _ = RECORDS[record]
    obj = {k: WRONG[t] for k, (t, _) in table.items()}
    obj.update({k: WRONG[t] for k, t in optional.items()})
    obj["unknownKey"] = {"kept": False}
    return wrap(record, obj)


def whole(record):
    table, _, _ = RECORDS[record]
    samples = {bool: True, int: 42, str: "x"}
    return wrap(record, {k: samples[t] for k, (t, _) in table.items()})


def check(record, data):
    table, optional, array = RECORDS[record]
    objects = data[array] if array else [data]
    problems = []
    if array and len(objects) != 1:
        return [f"{len(objects)} elements under {array!r}"]
    for obj in objects:
        for key in sorted(set(obj) - set(table) - set(optional)):
            problems.append(f"unexpected key {key}")
        for key, (kind, default) in table.items():
            if key not in obj:
                problems.append(f"missing {key}")
            elif type(obj[key]) is not kind:
                problems.append(f"{key} is {type(obj[key]).__name__}")
            elif default is not None and obj[key] != default:
                problems.append(f"{key} is {obj[key]!r}, not {default!r}")
    return problems


def main():
    mode, record, path = sys.argv[1:4]
    if mode != "check":
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    if mode == "mistyped":
        with open(path, "w") as f:
            json.dump(mistyped(record), f)
    elif mode == "truncated":
        text = json.dumps(whole(record), indent=4)
        with open(path, "w") as f:
            f.write(text[: len(text) // 2])
    elif mode == "check":
        with open(path) as f:
            problems = check(record, json.load(f))
        print("ok" if not problems else "; ".join(problems))
    return 0


if __name__ == "__main__":
    sys.exit(main())
