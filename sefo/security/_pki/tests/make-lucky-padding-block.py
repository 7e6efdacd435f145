#!/usr/bin/python3
"""Makes or checks the encrypted key block of
SefoOpenSSLDERConverterPEM_test.cpp whose wrong passphrase passes the padding.

The block is a P-256 key that openssl encrypts under "right" with PBES2
(PBKDF2-HMAC-SHA-256, AES-256-CBC); its salt and IV are random, so each new
block differs. The search then tries "w0", "w1", ... until one decrypts to
valid PKCS#7 padding (about one try in 256 does). Run with no argument to
check the block in the test (the first such passphrase is "w1729"), or with
--new to make a fresh block and print it with its passphrase.
"""

import base64
import hashlib
import os
import re
import subprocess
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

TEST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "SefoOpenSSLDERConverterPEM_test.cpp")


def new_block():
    key = subprocess.run(["openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"],
                         stdout=subprocess.PIPE, check=True).stdout
    return subprocess.run(["openssl", "pkcs8", "-topk8", "-v2", "aes-256-cbc", "-passout", "pass:right"],
                          input=key, stdout=subprocess.PIPE, check=True).stdout.decode()


def test_block():
    source = open(TEST).read()
    body = source.split("LUCKY_PADDING_BLOCK =", 1)[1].split(";", 1)[0]
    return "".join(re.findall(r'"([^"]*)"', body)).replace("\\n", "\n")


def fields(block):
    """Salt, iterations, IV and ciphertext of the PBES2 block of openssl's
    fixed layout (8-byte salt, AES-256-CBC)."""
    der = base64.b64decode("".join(block.strip().splitlines()[1:-1]))
    salt_at = der.index(bytes.fromhex("0408")) + 2
    salt = der[salt_at:salt_at + 8]
    iterations = int.from_bytes(der[salt_at + 10:salt_at + 10 + der[salt_at + 9]], "big")
    iv_at = der.index(bytes.fromhex("060960864801650304012a0410")) + 13
    iv = der[iv_at:iv_at + 16]
    return salt, iterations, iv, der[iv_at + 16 + 3:]  # past the OCTET STRING header of the data


def padding_passes(passphrase, salt, iterations, iv, data):
    key = hashlib.pbkdf2_hmac("sha256", passphrase.encode(), salt, iterations, 32)
    decryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
    last = (decryptor.update(data) + decryptor.finalize())[-16:]
    return 1 <= last[-1] <= 16 and last.endswith(bytes([last[-1]]) * last[-1])


def lucky(block):
    parts = fields(block)
    if not padding_passes("right", *parts):
        sys.exit("the block does not decrypt under \"right\"")
    n = 0
    while not padding_passes("w%d" % n, *parts):
        n += 1
    return "w%d" % n


if __name__ == "__main__":
    block = new_block() if sys.argv[1:] == ["--new"] else test_block()
    print(block + "wrong passphrase that passes the padding: " + lucky(block))
