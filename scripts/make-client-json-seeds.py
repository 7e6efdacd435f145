#!/usr/bin/env python3
"""Writes the seed corpora of the client's JSON reader fuzz targets:
fuzz/corpus/kob_preferences_json, kob_key_json, kob_site_json and
kob_sync_run_bookmark_json, and the dictionary all the client's JSON
targets run with, fuzz/json.dict: JSON's own tokens, every key of the
records as it stands before its value, and their short texts, so that the
fuzzer puts together records whose fields are read, not only ones that are
thrown away at the first unknown key.

Each corpus holds a full record, an empty object, records with every key of
the wrong type, boundary numbers and a truncated file. Run it again after a
change of the records' keys and commit the result."""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")

BOOKMARK = {"favorites": [{"path": "/tmp"}, {}, 3],
            "histories": [{"path": "/var", "countUsed": 5000000000, "lastUsed": 1700000000000},
                          {"path": "/x", "countUsed": -1, "lastUsed": "never"}]}

PREFERENCES = {
    "locale": "de_DE", "applicationLog": True, "sessionLog": False, "logLevel": "debug",
    "logRolling": True, "logRollingFileSize": 1048576, "logRollingBackups": 5,
    "externalCooperationLog": False, "externalCooperationLogKeepDays": 3,
    "transferControlConcurrentLimit": 1, "transferControlSpeedLimit": "5M",
    "transferControlOverwriteFileWithoutConfirmation": False, "transferControlCopySymlink": False,
    "transferControlUseTemporaryFile": True, "transferControlPartialFileDir": ".partial",
    "transferControlFilterIncludeFiles": "*.c", "transferControlFilterExcludeFiles": "",
    "transferControlFilterIncludeDirs": "", "transferControlFilterExcludeDirs": ".git",
    "transferControlSkipZyrFile": True, "fileViewerMaximumFolderFavorites": 10,
    "fileViewerMaximumFolderHistories": 10,
    "fileViewerLocalFolderFavoritesAndHistoriesCacheManner": "share",
    "fileViewerLoadSystemInformationForFileTypeOnLocal": False, "fileViewerUseTrashOnLocal": True,
    "fileViewerShowHiddenFiles": False, "fileViewerShowSystemFiles": False,
    "syncFolderMaximumRunConfFavorites": 10, "syncFolderMaximumRunConfHistories": 10,
    "advancedKelvOptionsEnableMssConf": True, "advancedKelvOptionsEnableBufferConf": False,
    "advancedSessOptionsDisableMultConn": False, "advancedSessOptionsMcd": 0,
    "advancedFileViewStripedSessionView": False,
    "advancedFileViewShowWin32FileOwnerNamesOnRemote": False,
    "advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote": False,
    "advancedRecordTransportStat": False,
    "localBookmark": BOOKMARK,
    "speedLimitRegistry": {"speedLimits": [{"limitAsFormatted": "Unlimited"}, {"limitAsFormatted": "100M"},
                                           {"limitAsFormatted": "1.5M"}, 7, {}]},
}

KEY = {
    "id": "{0f8fad5b-d9cb-469f-a165-70867728950e}", "name": "work", "algorithmName": "rsa",
    "keyStrengthOption": "2048", "publicKeyComment": "me@host",
    "keyData": "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
               "DEK-Info: AES-256-CBC,00112233445566778899AABBCCDDEEFF\n\nAAAA\n-----END RSA PRIVATE KEY-----\n",
    "rfc4253KeyData": "ssh-rsa AAAAB3NzaC1yc2E me@host",
    "formatSignature": "-----BEGIN RSA PRIVATE KEY-----", "keyDataEncrypted": False,
}

SITE = {
    "id": "{0f8fad5b-d9cb-469f-a165-70867728950e}", "name": "box", "host": "box.example",
    "portNumber": 22, "username": "me", "authenticationMethod": "pubkey_auth",
    "password": "AwJ7Zm9v", "keyId": "{11111111-2222-3333-4444-555555555555}",
    "sshKeyAgent": True, "acceptOtherKeysInAgent": True, "protocol": "wss",
    "encryptionSpec": "encrypted", "kelvMssAutoDetection": False, "kelvMssBytes": 1400,
    "kelvCongestionControlMode": "fair_fast", "kelvSendBufferSize": "100M",
    "kelvRecvBufferSize": "100M", "wssIgnoreServerCertificate": False, "wsEnableProxy": True,
    "wsUseProxyServer": True, "wsProxyServerAddress": "proxy", "wsProxyServerPortNumber": 3128,
    "wsProxyServerBypassList": "a;b", "localRememberLastUsed": True,
    "localLastUsedDirectory": "/l", "localInitialDirectory": "/li", "remoteCacheVisited": True,
    "remoteRememberLastUsed": False, "remoteLastUsedDirectory": "/r",
    "remoteInitialDirectory": "/ri", "note": "n", "multiConnConf": "off", "multiConnMcd": 4,
    "connectToOldServer1_2": False, "localBookmark": BOOKMARK, "remoteBookmark": BOOKMARK,
    "syncRunConfBookmark": {"favorites": [{"name": "nightly"}], "histories": []},
}

RUN = {
    "hasRemoteAsSource": False, "sourceDirectory": "/home/me/src", "destinationDirectory": "/srv/dst",
    "ignoreTimes": False, "update": True, "sizeOnly": False, "existingOnly": False, "ignoreExisting": False,
    "noEmptyDirs": False, "maxSize": 1073741824, "minSize": 0, "partialResuming": True, "partialDir": ".partial",
    "useChecksum": False, "hasDeleteFiles": True, "preserveModificationTimestamp": True,
    "omitDirModificationTimesampPreservation": False, "omitLinkModificationTimesampPreservation": False,
    "useBackup": True, "backupDir": "bak", "backupSuffix": "~", "zsyncOptionsLinks": True,
    "zsyncOptionsSafeLinks": False, "zsyncOptionsCopyLinks": False, "zsyncOptionsCopyDirlinks": False,
    "zsyncOptionsCopyUnsafeLinks": False, "zsyncOptionsPerms": True, "zsyncOptionsExecutability": False,
    "zsyncOptionsOwner": False, "zsyncOptionsGroup": False, "zsyncOptionsDevices": False,
    "zsyncOptionsSpecials": False, "zsyncOptionsNumericIds": False, "zsyncOptionsChmod": "Du+w,Fo-w",
    "zsyncOptionsUsermap": "0:1000", "zsyncOptionsGroupmap": "*:users", "zsyncOptionsChown": "",
    "multiPlatformCompatibleZyrExclude": True, "filters": ["-H", "- *.o", "+ src/***", "- [a-", "P keep"],
}

RUN_BOOKMARK = {
    "favorites": [RUN, dict(RUN, sourceDirectory="/other"), {}, 3],
    "histories": [dict(RUN, countUsed=5, lastUsed=1700000000000),
                  dict(RUN, destinationDirectory="/b", countUsed=5000000000, lastUsed=1600000000000),
                  dict(RUN, countUsed=-1, lastUsed=-5), dict(RUN, countUsed="x", lastUsed=1), "h"],
}

WRONG = {bool: "true", int: "7", str: 5, dict: [], list: {}}


def mistyped(record):
    return {k: WRONG.get(type(v), None) for k, v in record.items()}


def seeds(name, record, numbers):
    yield "full", json.dumps(record, indent=4)
    yield "empty", "{}"
    yield "mistyped", json.dumps(mistyped(record))
    for key in numbers:
        for i, n in enumerate(["65536", "65558", "-1", "2.5", "4294967298", "1e300", "9223372036854775808"]):
            yield f"{key}-{i}", '{"%s": %s}' % (key, n)
    text = json.dumps(record)
    yield "truncated", text[: len(text) // 2]
    if name == "kob_sync_run_bookmark_json":
        yield "entries-mistyped", json.dumps({"favorites": [mistyped(RUN)], "histories": [mistyped(RUN)]})
        yield "old-built-in-twice", json.dumps({"favorites": [
            {k: v for k, v in dict(RUN, filters=["-H", "-H", "+ a"]).items() if k != "multiPlatformCompatibleZyrExclude"}]})
        yield "too-many-rules", json.dumps({"favorites": [dict(RUN, filters=["- x"] * 257)]})
        yield "long-text", json.dumps({"histories": [dict(RUN, backupDir="b" * 4097, countUsed=1, lastUsed=1)]})
        yield "rule-not-text", json.dumps({"favorites": [dict(RUN, filters=["- a", 5])]})
        for i, n in enumerate(["4294967295", "4294967296", "-9.5e18", "1e300", "2.5", "9223372036854775808"]):
            yield f"count-{i}", '{"histories": [%s]}' % json.dumps(dict(RUN, countUsed=0, lastUsed=0)).replace(
                '"countUsed": 0', '"countUsed": ' + n).replace('"lastUsed": 0', '"lastUsed": ' + n)
    if name == "kob_site_json":
        yield "repository", json.dumps({"servers": [record, 1, {}, "x"]})
        yield "repository-object", json.dumps({"servers": record})


def dictionary_entries(records):
    """The dictionary's entries: JSON's tokens, each key as '"key":', and the
    texts of up to 24 characters that the records hold."""
    keys, texts = set(), set()

    def walk(value):
        if isinstance(value, dict):
            for k, v in value.items():
                keys.add(k)
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, str) and len(value) <= 24:
            texts.add(value)
    for record in records:
        walk(record)
    entries = ["{", "}", "[", "]", ":", ",", '"', "true", "false", "null", "0", "-1", "1e300", "65536",
               "4294967296", '""', "{}", "[]"]
    entries += ['"%s":' % k for k in sorted(keys | {"keys", "servers"})]
    entries += ['"%s"' % t for t in sorted(texts)]
    # libFuzzer takes entries of 64 bytes at most.
    return [e for e in entries if len(e.encode()) <= 64]


def dictionary_line(entry):
    escaped = "".join("\\" + c if c in '"\\' else c if 0x20 <= ord(c) < 0x7f else "\\x%02X" % ord(c)
                      for c in entry)
    return '"%s"\n' % escaped


def main():
    with open(os.path.join(ROOT, "..", "json.dict"), "w", encoding="ascii") as f:
        f.write("# JSON tokens and the keys and texts of the client's records (scripts/make-client-json-seeds.py)\n")
        f.writelines(dictionary_line(e) for e in dictionary_entries([PREFERENCES, KEY, SITE, RUN_BOOKMARK]))
    corpora = {
        "kob_preferences_json": (PREFERENCES, ["logRollingFileSize", "logRollingBackups", "fileViewerMaximumFolderFavorites"]),
        "kob_key_json": (KEY, ["keyStrengthOption"]),
        "kob_site_json": (SITE, ["portNumber", "wsProxyServerPortNumber", "kelvMssBytes", "multiConnMcd"]),
        "kob_sync_run_bookmark_json": (RUN_BOOKMARK, []),
    }
    for name, (record, numbers) in corpora.items():
        folder = os.path.join(ROOT, name)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        for seed, content in seeds(name, record, numbers):
            with open(os.path.join(folder, seed + ".json"), "w", encoding="utf-8") as f:
                f.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
