#!/usr/bin/python3
"""Writes the seed corpus of the client's key-reader fuzz targets from keys
that the tools users have made: fuzz/corpus/kob_openssh_key/ (ssh-keygen's
OpenSSH keys), kob_putty_key/ (puttygen's version 2 and 3 files),
kob_pem_key/ (ssh-keygen's and openssl's PEM and PKCS#8 keys, and one of
each other form) and kob_public_key_line/ (the tools' public lines).

Needs ssh-keygen, puttygen and openssl. Encrypted seeds use the passphrase
"fuzzing" with the cheapest derivations the tools allow (one bcrypt round,
Argon2 with 8 KiB and one pass), so that the fuzzers reach the decrypted
fields quickly. The keys are new on every run.
"""

import os
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASS = "fuzzing"


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    corpora = {"kob_openssh_key": {}, "kob_putty_key": {}, "kob_pem_key": {}, "kob_public_key_line": {}}
    tmp = tempfile.mkdtemp()
    try:
        def path(name):
            return os.path.join(tmp, name)

        with open(path("pass"), "w") as f:
            f.write(PASS + "\n")
        with open(path("empty"), "w") as f:
            pass
        kinds = {"rsa": ["-t", "rsa", "-b", "1024"], "p256": ["-t", "ecdsa", "-b", "256"],
                 "p384": ["-t", "ecdsa", "-b", "384"], "p521": ["-t", "ecdsa", "-b", "521"],
                 "ed25519": ["-t", "ed25519"]}
        for kind, args in kinds.items():
            for enc in (False, True):
                name = "ssh_%s%s" % (kind, "_enc" if enc else "")
                run("ssh-keygen", "-q", "-a", "1", "-N", PASS if enc else "", "-C", "seed", "-f", path(name), *args)
                corpora["kob_openssh_key"][name] = read(path(name))
                corpora["kob_public_key_line"][name + ".pub"] = read(path(name) + ".pub")
                if kind != "ed25519":
                    for fmt in ("PEM", "PKCS8"):
                        other = "%s_%s" % (name, fmt.lower())
                        shutil.copy(path(name), path(other))
                        os.chmod(path(other), 0o600)
                        run("ssh-keygen", "-q", "-p", "-P", PASS if enc else "", "-N", PASS if enc else "",
                            "-m", fmt, "-f", path(other))
                        corpora["kob_pem_key"][other] = read(path(other))
            ppk = "putty_%s" % kind
            run("puttygen", "-q", "-C", "seed", "-o", path(ppk), "--new-passphrase", path("empty"), *args)
            for suffix, params, enc in (("v2", "version=2", False), ("v2_enc", "version=2", True),
                                        ("v3", "version=3", False),
                                        ("v3_argon2id", "version=3,kdf=argon2id,memory=8,passes=1", True),
                                        ("v3_argon2i", "version=3,kdf=argon2i,memory=8,passes=1", True),
                                        ("v3_argon2d", "version=3,kdf=argon2d,memory=8,passes=1", True)):
                out = "%s_%s" % (ppk, suffix)
                run("puttygen", "-q", path(ppk), "--old-passphrase", path("empty"), "-o", path(out), "-O",
                    "private", "--reencrypt", "--ppk-param", params, "--new-passphrase",
                    path("pass" if enc else "empty"))
                corpora["kob_putty_key"][out] = read(path(out))
        passarg = "pass:" + PASS
        run("openssl", "genrsa", "-traditional", "-aes256", "-passout", passarg, "-out", path("trad"), "1024")
        run("openssl", "pkcs8", "-topk8", "-in", path("trad"), "-passin", passarg, "-passout", passarg,
            "-iter", "1", "-out", path("pkcs8_enc"))
        run("openssl", "genpkey", "-algorithm", "ed25519", "-out", path("ed25519"))
        run("openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", path("sec1"))
        for name in ("trad", "pkcs8_enc", "ed25519", "sec1"):
            corpora["kob_pem_key"]["openssl_" + name] = read(path(name))
        # One of every other form, so that the loader's routing is covered.
        corpora["kob_pem_key"]["openssh_ed25519"] = corpora["kob_openssh_key"]["ssh_ed25519"]
        corpora["kob_pem_key"]["putty_ed25519_v3"] = corpora["kob_putty_key"]["putty_ed25519_v3"]
        corpora["kob_public_key_line"]["capitals"] = b"SSH-ED25519 AAAAC3NzaC1lZDI1NTE5 x y z"
        corpora["kob_public_key_line"]["two_blanks"] = b"ssh-rsa  AAAAB3Nz c"
    finally:
        shutil.rmtree(tmp)
    for corpus, seeds in corpora.items():
        folder = os.path.join(ROOT, "fuzz", "corpus", corpus)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for seed, data in sorted(seeds.items()):
            with open(os.path.join(folder, seed), "wb") as f:
                f.write(data)
    print("wrote %d seeds" % sum(len(s) for s in corpora.values()))


if __name__ == "__main__":
    main()
