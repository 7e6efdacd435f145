#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target: fuzz/corpus/<name>/<seed>.

Run from anywhere with Debian's interpreter: fuzz/make-corpus.py. It needs
python3-cryptography, python3-bcrypt and the openssl command. Every key is
derived from a fixed label, every date and serial is fixed, and P-256 ECDSA
signs here with a nonce derived from key and message, so a rerun writes the
same bytes (zlib output follows the zlib release Python links against). The
one exception is the sect233r1 signature: the openssl command signs it with
a random nonce, so a rerun keeps the signature already in the seed as long as
it verifies and makes a new one otherwise.
"""

import base64
import datetime
import hashlib
import hmac
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import bcrypt
from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives import padding as symmetric_padding
from cryptography.hazmat.primitives.asymmetric import ec, ed25519, padding, rsa
from cryptography.hazmat.primitives.asymmetric.utils import decode_dss_signature, encode_dss_signature
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport", "zyrwire"))
import envelope  # noqa: E402
import remote_transfer  # noqa: E402
import zyrwire  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport", "ipcwire"))
import ipcwire  # noqa: E402
import pattern as ipcpattern  # noqa: E402

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
Enc = serialization.Encoding
Pub = serialization.PublicFormat
Priv = serialization.PrivateFormat
NONE = serialization.NoEncryption()
SHA256 = hashes.SHA256()


# ------------------------------------------------------------ deterministic keys

def stream(label, n):
    """n bytes drawn from SHA-256 of the label and a counter."""
    out = b""
    counter = 0
    while len(out) < n:
        out += hashlib.sha256(b"%s/%d" % (label.encode(), counter)).digest()
        counter += 1
    return out[:n]


def ed25519_key(label):
    return ed25519.Ed25519PrivateKey.from_private_bytes(stream(label, 32))


def p256_key(label):
    return ec.derive_private_key(1 + int.from_bytes(stream(label, 40), "big") % (P256_N - 1), ec.SECP256R1())


def is_probable_prime(n):
    if n % 2 == 0:
        return n == 2
    d, r = n - 1, 0
    while d % 2 == 0:
        d //= 2
        r += 1
    for a in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53):
        x = pow(a, d, n)
        if x in (1, n - 1):
            continue
        for _ in range(r - 1):
            x = x * x % n
            if x == n - 1:
                break
        else:
            return False
    return True


def prime(label, bits):
    counter = 0
    while True:
        p = int.from_bytes(stream("%s#%d" % (label, counter), bits // 8), "big")
        p |= (3 << (bits - 2)) | 1  # top two bits set: p*q has exactly 2*bits bits
        if is_probable_prime(p) and p % 65537 != 1:
            return p
        counter += 1


def rsa_key(label, bits):
    p, q = prime(label + "/p", bits // 2), prime(label + "/q", bits // 2)
    e = 65537
    d = pow(e, -1, (p - 1) * (q - 1))
    public = rsa.RSAPublicNumbers(e, p * q)
    return rsa.RSAPrivateNumbers(p, q, d, rsa.rsa_crt_dmp1(d, p), rsa.rsa_crt_dmq1(d, q),
                                 rsa.rsa_crt_iqmp(p, q), public).private_key()


def spki(key):
    return key.public_key().public_bytes(Enc.DER, Pub.SubjectPublicKeyInfo)


P256_P = 2**256 - 2**224 + 2**192 + 2**96 - 1
P256_N = 0xFFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551
_G = ec.derive_private_key(1, ec.SECP256R1()).public_key().public_numbers()
P256_G = (_G.x, _G.y)


def p256_multiply(k, point):
    """k times point on P-256, affine coordinates (None is infinity)."""
    def add(a, b):
        if a is None:
            return b
        if b is None:
            return a
        if a[0] == b[0] and (a[1] + b[1]) % P256_P == 0:
            return None
        if a == b:
            slope = (3 * a[0] * a[0] - 3) * pow(2 * a[1], -1, P256_P)
        else:
            slope = (b[1] - a[1]) * pow(b[0] - a[0], -1, P256_P)
        x = (slope * slope - a[0] - b[0]) % P256_P
        return x, (slope * (a[0] - x) - a[1]) % P256_P
    result = None
    while k:
        if k & 1:
            result = add(result, point)
        point = add(point, point)
        k >>= 1
    return result


def ecdsa_sign(key, data):
    """SHA-256 ECDSA over P-256 with a nonce derived from the key and the data;
    the library only signs with random nonces."""
    d = key.private_numbers().private_value
    e = int.from_bytes(hashlib.sha256(data).digest(), "big")
    k = 1 + int.from_bytes(stream("nonce %x %s" % (d, hashlib.sha256(data).hexdigest()), 40), "big") % (P256_N - 1)
    r = p256_multiply(k, P256_G)[0] % P256_N
    s = pow(k, -1, P256_N) * (e + r * d) % P256_N
    signature = encode_dss_signature(r, s)
    key.public_key().verify(signature, data, ec.ECDSA(SHA256))
    return signature


def der(tag, body):
    n = len(body)
    length = bytes([n]) if n < 0x80 else bytes([0x80 | ((n.bit_length() + 7) // 8)]) + n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([tag]) + length + body


def openssl(*args, data):
    return subprocess.run(["openssl", *args], input=data, stdout=subprocess.PIPE, check=True).stdout


def sect233r1_key(label):
    """SEC1 DER of a sect233r1 key; openssl fills in the public point."""
    secret = b"\x00" + stream(label, 29)  # below the 233-bit group order
    oid = bytes.fromhex("06052b8104001b")
    body = bytes.fromhex("020101") + b"\x04\x1e" + secret + b"\xa0" + bytes([len(oid)]) + oid
    der = b"\x30" + bytes([len(body)]) + body
    return openssl("pkey", "-inform", "DER", "-outform", "DER", data=der)


# ------------------------------------------------------------ certificates

def name(*pairs):
    return x509.Name([x509.NameAttribute(oid, value) for oid, value in pairs])


def when(year, month=1, day=1):
    return datetime.datetime(year, month, day, tzinfo=datetime.timezone.utc)


def ca_extensions(builder, key):
    """What `openssl req -x509` adds: key identifiers and a critical CA flag."""
    ski = x509.SubjectKeyIdentifier.from_public_key(key.public_key())
    return (builder.add_extension(ski, critical=False)
            .add_extension(x509.AuthorityKeyIdentifier(ski.digest, None, None), critical=False)
            .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True))


ECDSA_WITH_SHA256 = bytes.fromhex("300a06082a8648ce3d040302")


def resign(tbs, key):
    """The signed DER of a to-be-signed part, under ecdsa_sign."""
    return der(0x30, tbs + ECDSA_WITH_SHA256 + der(0x03, b"\x00" + ecdsa_sign(key, tbs)))


def sign(builder, key):
    """Ed25519 signs deterministically already; ECDSA is signed again here."""
    if isinstance(key, ed25519.Ed25519PrivateKey):
        return builder.sign(key, None).public_bytes(Enc.DER)
    return resign(builder.sign(key, SHA256).tbs_certificate_bytes, key)


def certificate(key, subject, serial, not_before, not_after, issuer=None, issuer_key=None, ca=True):
    builder = (x509.CertificateBuilder().subject_name(subject).issuer_name(issuer or subject)
               .public_key(key.public_key()).serial_number(serial)
               .not_valid_before(not_before).not_valid_after(not_after))
    if ca:
        builder = ca_extensions(builder, key)
    return sign(builder, issuer_key or key)


def crl(key, issuer, this_update, next_update, revoked, number=None):
    builder = (x509.CertificateRevocationListBuilder().issuer_name(issuer)
               .last_update(this_update).next_update(next_update))
    for serial, date, reason in revoked:
        entry = (x509.RevokedCertificateBuilder().serial_number(serial).revocation_date(date)
                 .add_extension(x509.CRLReason(reason), critical=False).build())
        builder = builder.add_revoked_certificate(entry)
    if number is not None:
        builder = builder.add_extension(x509.CRLNumber(number), critical=False)
    return resign(builder.sign(key, SHA256).tbs_certlist_bytes, key)


# ------------------------------------------------------------ ssh and putty forms

def u32(n):
    return struct.pack(">I", n)


def sshstr(b):
    return u32(len(b)) + b


def mpint(n):
    return sshstr(n.to_bytes(n.bit_length() // 8 + 1, "big") if n else b"")


def ssh_public_blob(key):
    return key.public_key().public_bytes(Enc.OpenSSH, Pub.OpenSSH).split()[1]


def ssh_parts(key):
    """Key type, public blob and the private fields of the openssh-key-v1 form."""
    blob = base64.b64decode(ssh_public_blob(key))
    if isinstance(key, ed25519.Ed25519PrivateKey):
        seed = key.private_bytes(Enc.Raw, Priv.Raw, NONE)
        raw = key.public_key().public_bytes(Enc.Raw, Pub.Raw)
        return b"ssh-ed25519", blob, sshstr(raw) + sshstr(seed + raw)
    if isinstance(key, rsa.RSAPrivateKey):
        n = key.private_numbers()
        return (b"ssh-rsa", blob, mpint(n.public_numbers.n) + mpint(n.public_numbers.e) + mpint(n.d) +
                mpint(n.iqmp) + mpint(n.p) + mpint(n.q))
    point = key.public_key().public_bytes(Enc.X962, Pub.UncompressedPoint)
    return (b"ecdsa-sha2-nistp256", blob,
            sshstr(b"nistp256") + sshstr(point) + mpint(key.private_numbers().private_value))


def openssh_binary(key, comment, passphrase=None):
    """The decoded body of an OpenSSH private key file, with a fixed check word
    (ssh-keygen picks a random one) and, when encrypted, a fixed salt."""
    kind, blob, fields = ssh_parts(key)
    block = 16 if passphrase else 8
    private = b"\x5e\xed\x5e\xed" * 2 + sshstr(kind) + fields + sshstr(comment)
    private += bytes(range(1, 1 + (-len(private)) % block))
    if passphrase:
        # One bcrypt round keeps the fuzzer quick should it ever derive the key.
        salt, rounds = stream("openssh salt", 16), 1
        derived = bcrypt.kdf(passphrase, salt, 48, rounds, ignore_few_rounds=True)
        encryptor = Cipher(algorithms.AES(derived[:32]), modes.CTR(derived[32:])).encryptor()
        private = encryptor.update(private) + encryptor.finalize()
        head = sshstr(b"aes256-ctr") + sshstr(b"bcrypt") + sshstr(sshstr(salt) + u32(rounds))
    else:
        head = sshstr(b"none") + sshstr(b"none") + sshstr(b"")
    return b"openssh-key-v1\x00" + head + u32(1) + sshstr(blob) + sshstr(private)


def wrap(text, width):
    return "".join(text[i:i + width] + "\n" for i in range(0, len(text), width))


def openssh_text(key, comment):
    body = base64.b64encode(openssh_binary(key, comment)).decode()
    return ("-----BEGIN OPENSSH PRIVATE KEY-----\n" + wrap(body, 70) +
            "-----END OPENSSH PRIVATE KEY-----\n").encode()


def ssh_one_line(key, comment):
    return b"%s %s %s\n" % (ssh_parts(key)[0], ssh_public_blob(key), comment)


def ppk(key, comment, version):
    """An unencrypted PuTTY key file: v2 MACs with HMAC-SHA-1 under the SHA-1 of
    a fixed string, v3 with HMAC-SHA-256 under an empty key."""
    kind, blob, _ = ssh_parts(key)
    private = sshstr(key.private_bytes(Enc.Raw, Priv.Raw, NONE))
    macked = sshstr(kind) + sshstr(b"none") + sshstr(comment) + sshstr(blob) + sshstr(private)
    if version == 2:
        mac = hmac.new(hashlib.sha1(b"putty-private-key-file-mac-key").digest(), macked, "sha1")
    else:
        mac = hmac.new(b"", macked, "sha256")
    pub = wrap(base64.b64encode(blob).decode(), 64)
    priv = wrap(base64.b64encode(private).decode(), 64)
    return ("PuTTY-User-Key-File-%d: %s\nEncryption: none\nComment: %s\nPublic-Lines: %d\n%sPrivate-Lines: %d\n%s"
            "Private-MAC: %s\n" % (version, kind.decode(), comment.decode(), pub.count("\n"), pub,
                                   priv.count("\n"), priv, mac.hexdigest())).encode()


def pem(label, der):
    return ("-----BEGIN %s-----\n%s-----END %s-----\n" % (label, wrap(base64.b64encode(der).decode(), 64), label)).encode()


def legacy_encrypted_pem(label, der, passphrase, iv):
    """Traditional OpenSSL PEM encryption, AES-128-CBC under MD5(passphrase || iv[:8])."""
    key = hashlib.md5(passphrase + iv[:8]).digest()
    pad = 16 - len(der) % 16
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    body = encryptor.update(der + bytes([pad]) * pad) + encryptor.finalize()
    return ("-----BEGIN %s-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,%s\n\n%s-----END %s-----\n"
            % (label, iv.hex().upper(), wrap(base64.b64encode(body).decode(), 64), label)).encode()


# ------------------------------------------------------------ the corpora

def text_corpora():
    return {
        "address_search": {
            "v4_prefix": b"10.1.2.3/24",            # a bare address with a prefix length
            "v4_network": b"alice@192.168.1.0/24",  # user@network rule
            "v4_long_prefix": b"bob@10.0.0.0/33",   # prefix longer than 32 bits: rejected
            "v4_empty_group": b"bob@1..2.3",        # an empty dotted group
            "v6_bracketed": b"[fe80::1]:22",        # bracketed address with a port
            "v6_dotted_tail": b"bob@::ffff:192.0.2.1",  # IPv6 with an IPv4 tail
            "v6_network": b"*@2001:db8::/32",       # wildcard user, IPv6 network
        },
        "base64_decode": {
            "empty": b"",
            "plain": b"QUJD",                  # one full quantum
            "pad1": b"QUI=",                   # one pad character
            "pad2": b"QQ==",                   # two pad characters
            "single": b"Q",                    # a lone character: too short
            "midpad": b"QQ==QUJD",             # padding before more data
            "highbyte": b"QU\xc3JD",           # a byte outside the alphabet
            "trailing": b"QUJDRA\nnext line",  # the data ends at a line break
            "url": b"q-_w",                    # the URL-safe alphabet
        },
        "file_path": {
            "climb": b"../../etc/passwd",          # relative path climbing up
            "above_root": b"/../..//a",            # climbing above the root, doubled slash
            "dots": b"a/./b/../c/",                # dot parts and a trailing slash
            "embedded_nul": b"dir/sub\x00/../hidden",  # a zero byte inside the path
            "rootname": b"//host/share/../x",      # a network root name
        },
        "proxy_answer": {
            "ok": b"HTTP/1.1 200 Connection established",
            "basic": b"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"",
            "digest": b"HTTP/1.0 407 x\r\nProxy-Authenticate: Digest realm=\"r\", nonce=\"n\", "
                      b"qop=\"auth,auth-int\", opaque=\"o\", algorithm=MD5-sess",
            "several": b"HTTP/1.1 407 x\r\nproxy-authenticate: NTLM\r\nProxy-Authenticate: Basic realm=\"a, b\", "
                       b"Digest realm=\"r\", nonce=n, stale=false",
            "unterminated": b"HTTP/1.1 407 x\r\nProxy-Authenticate: Digest realm=\"r, nonce=\"n",
            "auth_int": b"HTTP/1.1 407 x\r\nProxy-Authenticate: Digest nonce=\"n\", qop=\"auth-int\"",
            "not_http": b"SSH-2.0-OpenSSH_9.2",
        },
        "proxy_bypass": {
            "suffix": b".b.c\na.b.c\nproxy:3128",
            "list": b"*, b.c  x.y\nab.c\nhttp://u:p@q@proxy:8080/",
            "ipv6": b"::1\n[::1]\n[::1]:3128",
            "broken": b",,.\n[::1\n[::1:80",
        },
        "locale_name": {
            "codeset": b".UTF-8",              # code set alone
            "full": b"ja_JP.eucJP@mod",        # language, territory, code set, modifier
            "dot_after_at": b"en@euro.UTF-8",  # a dot inside the modifier
            "umask": b"0022",                  # an octal umask
            "umask_long": b"00022",            # the same with a further leading zero
        },
        "mode_modifier": {
            "octal": b"644",
            "symbolic": b"u+rwx,go-w",
            "chained": b"u+r-w,a=u",        # several operations, copy from the user bits
            "prefixed": b"Dg+s,Fo-x",       # directory-only and file-only items
            "empty_item": b"u+x,,g+w",      # an empty item between commas
        },
        "file_analysis_info": {
            # revision 0, type 0xFF, length, flags, eight bytes of item changes
            "changes": bytes.fromhex("00ff0010400000008000 1f2fffff f000".replace(" ", "")),
            "checksum": bytes.fromhex("00ff0016c000000080001f2fffff f000 0004 01020304".replace(" ", "")),
            "checksum_too_long": bytes.fromhex("00ff0016c0000000 0000000000000000 00ff 0102".replace(" ", "")),
            "flag_without_length": bytes.fromhex("00ff0010800000000000000000000000"),
            "short": bytes.fromhex("00ff0010"),
        },
        "filter_rule": {
            # The first byte picks the route: 0 a whole rule, 1 an exclude and 2 an include option's text,
            # 3 a rule rebuilt from its parts (the second byte its kind and modifiers, the rest the pattern).
            "exclude": b"\x00- *.o",
            "negated_include": b"\x00+,! /src/**/t?",
            "marker": b"\x00exclude,Z",
            "marker_pattern": b"\x00exclude,Z x",    # the marker with a pattern: refused
            "clear": b"\x00!",
            "dir_merge": b"\x00: .rules",
            "tab": b"\x00exclude\tx",               # a tab after the word: refused
            "unbalanced": b"\x00- [a",               # no valid expression
            "option_pattern": b"\x01\x00*.txt",
            "option_rule": b"\x02\x00- *.c",
            "peer_class": b"\x03\x18[[:alpha:]]x/",  # protect, negated, directory only
            "peer_backtracking": b"\x03\x00" + b"**a" * 6 + b"c" * 40,
            "peer_many_stars": b"\x03\x00" + b"*a" * 40 + b"*b",   # decided without backtracking
        },
        "owner_map": {
            "all": b"*:nobody",
            "names": b"web*:www,ROOT:admin",     # patterns over names
            "ids": b"1000-1999:guest,0:1000",    # a range of ids and a single id
            "empty_from": b":nobody",            # nothing before the colon
            "empty_item": b"a:b,,c:d",
            "bad_pattern": b"[z-a]*:x",          # an inverted character range
        },
        "ssh_wire": {
            # A one-byte op (0 uint32, 1 string, 2 ntstring, 3/4 mpint) before each field.
            "empty": b"",
            "uint32": b"\x00" + u32(0x01020304),
            "string": b"\x01" + sshstr(b"ssh-ed25519") + b"\x01" + sshstr(b""),
            "ntstring": b"\x02openssh-key-v1\x00\x01" + sshstr(b"none"),
            "mpint_signed": b"\x03" + sshstr(b"\x00\x80\x01") + b"\x03" + sshstr(b"\xff\x01") +
                            b"\x04" + sshstr(b"\x00\x80"),  # positive, negative, unsigned
            "overlong": b"\x01\xff\xff\xff\xff abc",          # a length far past the end
            "truncated": b"\x03" + u32(9) + b"\x01\x02",     # an mpint cut short
        },
        "codepage_conversion": {
            # The first byte picks the code set: 0 UTF-8, 1 Latin-1, 2 CP932, 3 EUC-JP, 4 UTF-16, 5 UTF-32.
            "utf8": b"\x00" + "café".encode(),
            "utf8_bad": b"\x00a\xffb",                         # an invalid UTF-8 byte
            "latin1": b"\x01" + "café".encode("latin-1"),
            "cp932": b"\x02" + "日本".encode("cp932"),
            "eucjp": b"\x03" + "漢字".encode("euc-jp"),
            "utf16": b"\x04" + "A\U0001F600".encode("utf-16-le"),  # a surrogate pair
            "utf32": b"\x05" + "\U0001F600".encode("utf-32-le"),
        },
        "name_conversion": {
            # The first byte picks the transfer encoding: 0 UTF-8, 1 UTF-16LE, 2 UTF-32LE, 3 US-ASCII.
            "utf8": b"\x00" + "dir/café".encode(),
            "utf8_bad": b"\x00a\xc3",                          # a sequence cut short
            "utf16": b"\x01" + "日本/\U0001F600".encode("utf-16-le"),
            "utf16_lone": b"\x01\x00\xd8",                      # a lone surrogate
            "utf32": b"\x02" + "x\U0001F600".encode("utf-32-le"),
            "ascii_high": b"\x03a\x80",                          # a byte outside ASCII
        },
        "kob_key_repository": {
            "two_keys": b'{"keys": [{"id": "{0f8fad5b-d9cb-469f-a165-70867728950e}", "name": "work", '
                        b'"algorithmName": "rsa", "keyStrengthOption": "2048", "publicKeyComment": "me@host", '
                        b'"keyData": "-----BEGIN RSA PRIVATE KEY-----\\nAAAA\\n-----END RSA PRIVATE KEY-----\\n", '
                        b'"rfc4253KeyData": "ssh-rsa AAAAB3NzaC1yc2E me@host", "keyDataEncrypted": false}, '
                        b'{"id": "{11111111-2222-3333-4444-555555555555}", "name": "", "algorithmName": "ed25519"}]}',
            "wrong_types": b'{"keys": [3, "text", null, [], {"id": 7, "name": true, "keyDataEncrypted": "yes"}]}',
            "not_an_array": b'{"keys": {"id": "x"}}',
            "no_keys": b'{"servers": []}',
            "not_json": b"keys = [",
            "truncated": b'{"keys": [{"id": "{0f8fad5b-d9cb-469f',
            "empty": b"",
        },
        "kob_sync_zsync_line": {
            "switches": b"-lpog --safe-links --numeric-ids",
            "values": b"--chmod=Du+rwx,Fgo-w --usermap=a:b,*:nobody --chown=u:g",
            "value_apart": b"--groupmap *:staff -D",
            "pending": b"--chmod",                       # a value still pending at the end
            "unknown": b"--links --delete",               # an option not accepted
            "quoted": b"--chmod='u+x' \"--perms\"",
            "spaces": b"   -l\t\t--perms  ",
        },
        "pem_query": {
            "empty": b"",
            "crlf": b"-----BEGIN X-----\r\nQUJD\r\n-----END X-----\r\n",  # CRLF line ends
            "two_begins": b"-----BEGIN X-----\nAB\n-----BEGIN Y-----\n",   # a second BEGIN, no END
        },
    }


def cipher_corpus():
    """First byte: bit 0 GCM, bit 1 a 32-byte key, bits 2-5 where the input is
    split between update and doFinal, bit 6 a 3-byte update output, bit 7 AAD.
    The key is 0x42 then zeros, the IV 0x24 then zeros (see the target)."""
    key = b"\x42" + bytes(31)
    iv = b"\x24" + bytes(15)
    aad = bytes(range(1, 14))

    def cbc(plain):
        padded = plain + bytes([16 - len(plain) % 16]) * (16 - len(plain) % 16)
        encryptor = Cipher(algorithms.AES(key[:16]), modes.CBC(iv)).encryptor()
        return encryptor.update(padded) + encryptor.finalize()

    valid = cbc(b"cbc message here!")
    return {
        "cbc_valid": b"\x0c" + valid,                                   # split after 3 bytes
        "cbc_badpad": b"\x40" + valid[:-1] + bytes([valid[-1] ^ 1]),    # last byte flipped: bad padding
        "cbc_odd_length": b"\x00" + valid[:29],                         # not a whole block
        "gcm_valid": b"\x15" + AESGCM(key[:16]).encrypt(iv, b"hello fuzz world", None),
        "gcm_aad_valid": b"\xa7" + AESGCM(key).encrypt(iv, b"with additional data", aad),
        "gcm_short": b"\x81short",                                      # shorter than the tag
    }


def inflate_corpus():
    """Two leading bytes set the input piece and output buffer sizes (n*64+1);
    the rest is a zlib stream."""
    text = b"alpha beta gamma delta epsilon zeta " * 40
    default = zlib.compress(text)
    best = zlib.compressobj(9)
    with_dictionary = zlib.compressobj(6, zdict=b"alpha beta gamma delta")
    bomb = zlib.compressobj(9)
    return {
        "text_default": b"\xff\xff" + default,
        "text_tiny_chunks": b"\x00\x00" + best.compress(text) + best.flush(),  # one byte at a time
        "stored": b"\x0a\x03" + zlib.compress(text[:300], 0),                # stored blocks
        "empty_stream": b"\xff\xff" + zlib.compress(b""),
        "dictionary": b"\xff\xff" + with_dictionary.compress(text) + with_dictionary.flush(),
        "truncated": b"\x03\x01" + default[:27],                              # the stream stops early
        "trailing_bytes": b"\xff\xff" + zlib.compress(text[:100]) + b"TRAILER",  # bytes after the end
        "bad_checksum": b"\xff\xff" + default[:-1] + bytes([default[-1] ^ 1]),   # Adler-32 off by a bit
        "bad_header": b"\xff\xff" + default[:1] + bytes([default[1] + 1]) + default[2:],  # FCHECK wrong
        "zeros_bomb": b"\xff\xff" + bomb.compress(bytes(2000000)) + bomb.flush(),  # 2 MB of zeros
    }


def message_header_corpus():
    """Whole messages as a peer sends them: protocol header, message header,
    extension header chain, then a NOP's fixed part and abort body, or
    nothing after a SIGNAL's headers."""
    return {
        "session_nop": bytes.fromhex("13190080 f1000010 00000000 00000000"),
        "nop_with_abort": bytes.fromhex("13190000 f1000018 00000000 7e000000 00000001 fffe0000"),
        "signal_with_operation": bytes.fromhex("13190000 01000014 0000007f 0701bfff 00010005"),
        "signal_with_every_kind": bytes.fromhex(
            "13190000 01000030 00000002 7f021234 deadbeef 06019004 07028051 00000000"
            " 08010005 00030000 00000009 0000000a"),
        "jumbo_nop": bytes.fromhex("13190000 f1001174 00000001 07010001 00010005 00000000"),
        "reordered_chain": bytes.fromhex("13190000 01000014 00000007 7f010005 0001bfff"),
    }


def welcome_corpus():
    """WELCOME messages as an accepting side sends them: no bodies with one
    code page, and the challenge, two credentials (the first signed) and the
    key exchange. The header length counts the code-page list as 8 bytes
    for the 4 or 6 written."""
    return {
        "bare": bytes.fromhex("13190080 81000024 00000000 00000000 00000000 00000000 00010000 0001fde9"),
        "every_body": bytes.fromhex(
            "13190080 8100005c 00000000"
            " 08000000 00000000 00000000 00100000 0002fde9 0001"
            " 12040002 01000001 00000000 00000000"
            " 12010003 01000002 cafe 01000000 00020003 abcd 616263 00"
            " 10000001 00000000"
            " 00000001 00000000"),
    }


def hello_corpus():
    """HELLO messages as a requesting side sends them: no bodies with one
    code page; every body of a primary channel with one environment
    modifier; a secondary channel's request. The header length counts the
    code-page list as 8 bytes for the 4 written."""
    return {
        "bare": bytes.fromhex("13190080 8200002c 00000000 00010002 0c210000 00000005"
                              " 00000000 00000000 00100000 0001fde9"),
        "every_body": bytes.fromhex(
            "13190080 820000f1 00000000"
            " 06010002 0c210000 00000005"
            " 00020088 00000000 00100000 41010000 00040001 50415448 78 0001fde9"
            " 07050003 01000000 01000001 61 00000002 6263 0000000000"
            " 09000003 0000000a 00000001 00000001 60000000 0000001e"
            " 0a000002 01000000 00000004 75736572"
            " 0c050002 00000003 253102 0000000000"
            " 0e000001 008007ff"
            " 11000001 00020705"
            " 11060003 01070004 00000003 aabbccdd eeff 000000000000"
            " 7e040002 02000000 00000000 00000000"
            " 13000001 90040000"
            " 19000001 40000018"
            " 19060002 03070002 1234 000000000000"
            " 00050002 01010003 7a7972 0000000000"),
        "secondary_channel": bytes.fromhex(
            "13190080 8200009c 00000000 1d000000 00000000 00000000 00000000 00000000 00100000 0001fde9"
            " 0004000e c0010002 00300020" + "11" * 16 + "22" * 48 + "33" * 32 + " 00000000"),
    }


def request_response_message(kind, flags, bodies):
    import messages
    return zyrwire.encode({"type": kind, "flags": 0x80,
                           "payload": messages.encode(kind, {"flags": flags, "bodies": bodies}).hex()})


def request_corpus():
    """REQUEST messages: a finishing request; an opening one with the
    operation's indicator, options and modes; one with every body it carries."""
    path = {"path": "616263"}
    every = [{"code": 5, **path}, {"code": 81, "flags": 0x80, "paths": [{"path": "61"}, {"path": "6263"}]},
             {"code": 6, "paths": [path]}, {"code": 9, "flags": 2, "response": "6f6b", "modifier": ""},
             {"code": 18, "flags": 0, "encoded": "aa", "signature": None}, {"code": 16},
             {"code": 126, "reason": 0xA001}, {"code": 19, "presence": 0x80, "first": 0x19},
             {"code": 80, "flags": 0x40, "footer_separator": 0x80, "sequence": 5, "text": "6f6b"},
             {"code": 20, "flags": 1, "type": 1, "sequence": 0x1234}, {"code": 65, "copy": 2, "overwrite": 1},
             {"code": 83, "separator": 0x2F, "record": {"path": ""}}, {"code": 21, "flags": 0x80, "exit_code": 2},
             {"code": 22, "flag_options": 0x12345678}, {"code": 25, "type": 3, "id": 7, "value": "1234"},
             {"code": 27, "flags": 0xC0, "module": 3}]
    return {
        "fin": request_response_message(0x03, 0x01, []),
        "opening": request_response_message(0x03, 0, [
            {"code": 20, "flags": 1, "type": 1, "sequence": 0x1234}, {"code": 22, "flag_options": 0x12345678},
            {"code": 65, "copy": 2, "overwrite": 1}]),
        "every_body": request_response_message(0x03, 0, every),
    }


def transfer_request_corpus():
    """Opening REQUESTs of a transfer as the accepting side reads them: an
    upload with a destination and an options element that asks for
    synchronisation, atomic-like saving in relative directories, a user map
    and a filter rule; a download with its sources and a files-from list
    named on the accepting side."""
    words = {"flags": 0, "mscf": 0, "reserved_flags": 0, "strategy": 0, "faex": 0, "reserved2_flags": 0,
             "reserved3_flags": 0, "frwc": 0, "faf": 0}
    upload = dict(words, flags=0x0C01, number_of_sources=1,
                  given_path_info={"flags": 0xC000, "path": "2f7372632f61"},
                  strategy=0x2200, filter={"rule": 1, "modifiers": 0, "pattern": "2a2e6f"},
                  faex=0x0040, usermap={"flags": 0x8000, "from": "61", "to": "62"},
                  frwc=0x1830, file_write_flags=0x0800, als_threshold=1024,
                  als_temporary_directory="746d70", als_partial_directory="70617274")
    download = dict(words, flags=0x0001, strategy=0x0018, files_from="3a6c697374",
                    files_from_source_directory="2f737263")
    indication = [{"code": 20, "flags": 1, "type": 1, "sequence": 7}, {"code": 22, "flag_options": 0x00010002},
                  {"code": 65, "copy": 0, "overwrite": 1}]
    return {
        "upload": request_response_message(0x03, 0, [{"code": 5, "path": "2f647374"}] + indication + [
            {"code": 23, "operation_type": 1, "transfer": upload}]),
        "download": request_response_message(0x03, 0, [
            {"code": 6, "flags": 0x80, "paths": [{"path": "61"}, {"path": "622f63"}]},
            {"code": 20, "flags": 0, "type": 1, "sequence": 7}, {"code": 65, "copy": 4, "overwrite": 4},
            {"code": 23, "operation_type": 1, "transfer": download}]),
    }


def chattr_request_corpus():
    """Opening REQUESTs of a change-attributes as the accepting side reads
    them: a recursive chmod by a substitute number; three chmod-style
    modifiers, the first record with an owner and a group by name; a chown
    by numbers whose path list waits for trailing REQUESTs."""
    indication = [{"code": 20, "flags": 1, "type": 0x0A, "sequence": 7}]
    paths = {"code": 81, "flags": 0x80, "paths": [{"path": "64"}, {"path": "612f62"}]}
    numbers = {"modes_number_subst": 0, "modes_number_plus": 0, "modes_number_minus": 0, "uid_number": 0,
               "gid_number": 0, "uid_string": "", "gid_string": ""}
    modifier = {"flags": 0x0007, "mask": 0x0040, "modifier": 0x01C0, "operations": "0200000000000000"}

    def record(**fields):
        return {"code": 23, "operation_type": 0x0A, "change_attributes": dict(numbers, **fields)}

    return {
        "chmod_number": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000006}, paths,
            record(mode_flags=0x80, owner_flags=0, modes_number_subst=0o750)]),
        "chmod_modifiers_and_names": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000002}, paths,
            record(mode_flags=0x11, owner_flags=0x50, uid_string="6461656d6f6e", gid_string="62696e",
                   mode_modifier=modifier),
            record(mode_flags=0x11, owner_flags=0, mode_modifier=dict(modifier, operations="0400000000000000")),
            record(mode_flags=0x11, owner_flags=0, mode_modifier=dict(modifier, operations="0102000000000000"))]),
        "chown_numbers_trailing": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000014}, {"code": 81, "flags": 0, "paths": [{"path": "78"}]},
            record(mode_flags=0, owner_flags=0xA0, uid_number=1234, gid_number=5678)]),
    }


def remove_request_corpus():
    """Opening REQUESTs of a remove as the accepting side reads them: a
    recursive, forced remove of one target; a prompting remove of a
    complete list of targets, one a pattern; a list to be continued in
    trailing REQUESTs."""
    indication = [{"code": 20, "flags": 1, "type": 0x02, "sequence": 7}]
    return {
        "one_target_recursive": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000003}, {"code": 5, "path": "642f73"}]),
        "complete_list_prompting": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000014},
            {"code": 81, "flags": 0x80, "paths": [{"path": "61"}, {"path": "2a2e6c6f67"}, {"path": "7e2f78"}]}]),
        "list_to_be_continued": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000000}, {"code": 81, "flags": 0, "paths": [{"path": "78"}]}]),
    }


def rop_request_corpus():
    """Opening REQUESTs of a remote-initiated transfer as the accepting side
    reads them: a recursive copy of two sources inside a terminal session;
    a copy of its own session without sources, CONFIRM and HALT_EX; one
    whose first extra-options element is a transfer's."""
    copy = {"destination": "out", "sources": ["a", "b c"], "copy": "SYNC", "overwrite": "FORCE",
            "fault_action": "SKIP", "options": ["copy_in_recursive", "preserve_permission", "no_session_io"]}
    first_not_ours = remote_transfer.request_bodies({"destination": "x", "sources": ["y"]}, sequence=7)
    words = {"flags": 0, "mscf": 0, "reserved_flags": 0, "strategy": 0, "faex": 0, "reserved2_flags": 0,
             "reserved3_flags": 0, "frwc": 0, "faf": 0}
    first_not_ours.insert(-1, {"code": 23, "operation_type": 1, "transfer": words})
    return {
        "recursive_two_sources": request_response_message(0x03, 0, remote_transfer.request_bodies(copy, sequence=7)),
        "own_session_no_sources": request_response_message(0x03, 0, remote_transfer.request_bodies(
            {"destination": "", "overwrite": "CONFIRM", "fault_action": "HALT_EX",
             "options": ["atomic_like_saving_overwrite_temporary_file"]})),
        "transfer_element_first": request_response_message(0x03, 0, first_not_ours),
    }


def mkd_request_corpus():
    """Opening REQUESTs of a make-directory as the accepting side reads
    them: a complete list with the parents switch; a list to be continued
    in trailing REQUESTs."""
    indication = [{"code": 20, "flags": 1, "type": 0x06, "sequence": 7}]
    return {
        "parents_complete_list": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000001},
            {"code": 81, "flags": 0x80, "paths": [{"path": "612f622f63"}, {"path": "7e2f68"}]}]),
        "list_to_be_continued": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000000}, {"code": 81, "flags": 0, "paths": [{"path": "64"}]}]),
    }


def listraw_request_corpus():
    """Opening REQUESTs of a raw listing as the accepting side reads them:
    the desktop client's long listing of two paths; the query, without
    paths; options ls is not given, with a list to be continued."""
    indication = [{"code": 20, "flags": 1, "type": 0x03, "sequence": 7}]
    return {
        "long_listing": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000000},
            {"code": 80, "flags": 0, "header_separator": 0, "footer_separator": 0, "sequence": 0,
             "text": b"-al --full-time --group-directories-first".hex()},
            {"code": 81, "flags": 0x80, "paths": [{"path": b"a b".hex()}, {"path": b"-rf".hex()}]}]),
        "query": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000001}, {"code": 81, "flags": 0x80, "paths": []}]),
        "refused_options_to_be_continued": request_response_message(0x03, 0, indication + [
            {"code": 22, "flag_options": 0x00000000},
            {"code": 80, "flags": 0, "header_separator": 0, "footer_separator": 0, "sequence": 0, "text": b"-L --hide=*".hex()},
            {"code": 81, "flags": 0, "paths": [{"path": b"../x".hex()}]}]),
    }


def working_directory_request_corpus():
    """Opening REQUESTs of the working-directory operations as the
    accepting side reads them: printings with the logical switch and with
    both switches; changes to a relative path, to the home's child,
    physically, to the home (an empty path) and to a path written with
    another separator."""
    def pwd(options):
        return request_response_message(0x03, 0, [{"code": 20, "flags": 1, "type": 0x07, "sequence": 7},
                                                  {"code": 22, "flag_options": options}])

    def cwd(options, path, separator=0x2F):
        return request_response_message(0x03, 0, [{"code": 20, "flags": 1, "type": 0x08, "sequence": 7},
                                                  {"code": 22, "flag_options": options},
                                                  {"code": 83, "separator": separator, "record": {"path": path}}])

    return {
        "pwd_logical": pwd(0x00000002),
        "pwd_physical_and_logical": pwd(0x00000003),
        "cwd_relative": cwd(0, "612f62"),
        "cwd_home_child_physical": cwd(0x00000001, "7e2f78"),
        "cwd_home": cwd(0, ""),
        "cwd_backslash_separator": cwd(0, "615c62", 0x5C),
    }


def response_corpus():
    """RESPONSE messages: the answer to a FIN; a failed negotiation; an
    operation's answer with attributes, modifiers and sources."""
    return {
        "ack": request_response_message(0x21, 0x01, []),
        "negotiation": request_response_message(0x21, 0x02, [
            {"code": 8, "flags": 2, "options": 1, "challenge": "00112233", "realm": ""},
            {"code": 11, "flags": 1, "flags_extension": 0, "transformation": 3},
            {"code": 13, "flags": 0, "algorithm": 0x80, "level": 6},
            {"code": 15, "algorithm": 1, "length": 31},
            {"code": 17, "key_format": 1, "key_slot": 2, "key": "aabb", "key_hash": ""},
            {"code": 17, "key_format": 1, "key_slot": 3, "key": "ccdd", "key_hash": ""},
            {"code": 127, "reason": 0x9004}, {"code": 126, "reason": 0x9008}, {"code": 19, "presence": 0x80, "first": 0x19}]),
        "operation": request_response_message(0x21, 0, [
            {"code": 25, "type": 2, "id": 1, "value": "05"},
            {"code": 26, "flags": 0x40, "command": 1, "error_code": 0, "name": "50415448", "value": "78"},
            {"code": 27, "flags": 0x40, "module": 1}, {"code": 6, "flags": 0x80, "paths": [{"path": "61"}]}]),
    }


def file_message_corpora():
    """Each kind of file message in both forms, as the protocol's examples
    give them (testsupport/zyrwire/test_file_messages.py), one corpus per
    kind; the multiple form also with a first element cut off."""
    from test_file_messages import GOLDEN
    kinds = {0x41: "file_request", 0x43: "file_sync_request", 0x51: "data_chunk", 0x53: "text_block",
             0x61: "file_response", 0x63: "file_sync_response"}
    corpora = {}
    for index, (kind, payload, _) in enumerate(GOLDEN):
        seeds = corpora.setdefault(kinds[kind - (0 if kind & 1 else 1)], {})
        message = zyrwire.encode({"type": kind, "payload": payload.hex()})
        form = "single" if kind & 1 else "multiple"
        seeds["%s_%d" % (form, index)] = message
        seeds["%s_%d_cut" % (form, index)] = message[:len(message) - 3]
    return corpora


def file_offer_corpus():
    """FILE REQUEST messages, multiple form, as a hostile peer offers files
    to the receiving side: names that climb out of the destination, absolute
    names, NUL bytes and empty names beside plain ones, sizes at the ends of
    their range, directory and link flags, resume requests and digests."""
    import filemessages

    def message(elements):
        payload = filemessages.encode(0x42, {"elements": elements})
        return zyrwire.encode({"type": 0x42, "payload": payload.hex()})

    def offer(sequence, path, flags=0x83, length=0, extra=(), digest=None):
        body = {"code": 66, "type": 1, "flags": flags, "separator": 0x2F, "file_length": length,
                "last_modified": 1700000000, "path": path.hex(), **(digest or {})}
        return [{"code": 68, "sequence": sequence}, body] + list(extra)

    resume = [{"code": 75, "flags": 0x80}]
    return {
        "plain": message([offer(1000, b"a/f", length=5000), offer(2, b"b", length=2)]),
        "climbing": message([offer(1, b"../escape", length=1), offer(2, b"a/../../b", length=1)]),
        "absolute": message([offer(1, b"/etc/passwd", length=1)]),
        "nul_and_empty": message([offer(1, b"a\0b", length=1), offer(2, b"", length=1)]),
        "resume_longer_destination": message([offer(6000, b"r", length=5000, extra=resume)]),
        "resume_at_end": message([offer(5000, b"r", length=5000, extra=resume)]),
        "huge_size": message([offer(1, b"h", length=0xFFFFFFFFFFFFFFFF, extra=resume)]),
        "directory_and_link": message([offer(1, b"d", flags=0x43), offer(2, b"l", flags=0x23, length=3)]),
        "digest": message([offer(5000, b"s", flags=0x87, length=5000,
                                 digest={"digest_algorithm": 7, "digest_length": 3, "digest": "01020304"})]),
    }


def receiving_adapter_corpus(files):
    """What the receiving side's session adapter is handed by a peer: every
    seed of the file requests, data chunks, sync answers and requests."""
    return {"%s_%s" % (kind, seed): data for kind in ("file_request", "data_chunk", "file_sync_response", "request")
            for seed, data in files[kind].items()}


def endpoint_receive_corpus():
    """What the endpoint reads after the handshake: each golden message
    alone, all of them in one stream, and a WELCOME, which is unknown
    there."""
    messages = message_header_corpus()
    seeds = dict(messages)
    seeds["stream_of_all"] = b"".join(messages[name] for name in sorted(messages))
    seeds["welcome_after_handshake"] = welcome_corpus()["bare"]
    return seeds


def session_receive_corpus():
    """What an established session's receiving side meets from its peer:
    the FIN exchange of one operation, an abort SIGNAL, the peer's pause and
    end of pause with one end too many, a message of no operation, and all
    of them in one stream."""
    import messages

    def operation(kind, sequence, flags):
        return zyrwire.encode({"type": kind, "flags": 0, "extensions": [{"code": 7, "sequence": sequence}],
                               "payload": messages.encode(kind, {"flags": flags, "bodies": []}).hex()})

    def signal(sequence, reason):
        return zyrwire.encode({"extensions": [{"code": 7, "sequence": sequence}, {"code": 127, "reason": reason}]})

    def nop(flags):
        return zyrwire.encode({"type": 0x71, "flags": 0x80, "nop": {"flags": flags}})

    seeds = {
        "fin_exchange": operation(0x03, 1, 0x01) + operation(0x21, 1, 0x01),
        "abort_signal": signal(2, 0xA001) + signal(3, 0x9FFA),
        "pause_resume": nop(0x80) + nop(0x40) + nop(0x40),
        "unknown_operation": operation(0x03, 9, 0x01) + operation(0x21, 0, 0x01),
        "requests_of_every_operation": b"".join(operation(0x03, s, 0) for s in (1, 2, 3)),
    }
    seeds["stream_of_all"] = b"".join(seeds[name] for name in sorted(seeds))
    return seeds


def accepting_handshake_corpus():
    """What a requesting peer sends the accepting side during the handshake:
    HELLO and the right answer; HELLO and more wrong answers than the tries
    allow; an answer before HELLO; a HELLO without a user name; a HELLO
    with every body and an over-long user name; offers of unknown ciphers
    only; a version nobody speaks."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport", "fakepeer"))
    import hostile_requesting_peer as peer
    alice = peer.hello(user=b"alice")
    return {
        "right_answer": alice + peer.request(b"open sesame"),
        "wrong_answers": alice + b"".join(peer.request(b"guess %d" % n) for n in range(6)),
        "answer_before_hello": peer.request(b"open sesame") + alice,
        "no_user_name": peer.hello() + peer.request(b"open sesame"),
        "every_body_long_user": hello_corpus()["every_body"] + peer.hello(user=b"u" * 300),
        "unknown_ciphers": peer.hello(user=b"alice", ciphers=(0x7E, 0x7F)) + peer.request(b"open sesame"),
        "unknown_version": peer.hello(version=0xF8, user=b"alice", first_version=0xF8),
    }


def bonding_receive_corpus():
    """What the receiving side of a session with several channels meets:
    numbered messages in order and out of order, a duplicate and one long
    delivered, a sequence beyond the reorder window, acknowledgements of
    messages never sent and older ones, NOPs that only carry an
    acknowledgement, and the HELLOs of new connections with a proof that
    holds (under the target's fixed key), one for another channel and one
    without a MAC."""
    import messages

    def numbered(kind, sequence, ack):
        extensions = [{"code": 7, "sequence": 1}, {"code": 8, "reserved": 0, "sequence": sequence, "ack": ack}]
        return zyrwire.encode({"type": kind, "flags": 0, "extensions": extensions,
                               "payload": messages.encode(kind, {"flags": 0, "bodies": []}).hex()})

    def nop(sequence, ack):
        return zyrwire.encode({"type": 0x71, "flags": 0x80, "nop": {"flags": 0},
                               "extensions": [{"code": 8, "reserved": 0, "sequence": sequence, "ack": ack}]})

    key = bytes(range(1, 33))
    data, iv = stream("bonding/data", 128), stream("bonding/iv", 16)
    padder = symmetric_padding.PKCS7(128).padder()
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    encrypted = iv + encryptor.update(padder.update(data) + padder.finalize()) + encryptor.finalize()

    def hello(index, with_mac=True):
        """The secondary-channel HELLO of the hello corpus with a 128-byte
        session identifier; its length counts the code-page list as 8
        bytes for the 4 written."""
        mac = hmac.new(key, struct.pack("<H", index) + data, hashlib.sha256).digest()
        proof = encrypted + mac if with_mac else b""
        fields = struct.pack(">BBHHH", 0xC0 if with_mac else 0x00, 0x04, index, len(encrypted) if with_mac else 0,
                             len(mac) if with_mac else 0)
        body = fields + stream("bonding/session-id", 128) + proof
        body += b"\0" * (-(len(body) + 4) % 8)
        body = struct.pack(">HH", 0x0004, (len(body) + 4) // 8) + body
        head = bytes.fromhex("13190080") + struct.pack(">I", 0x82000000 | (40 + len(body) + 4)) + bytes.fromhex(
            "00000000 1d000000 00000000 00000000 00000000 00000000 00100000 0001fde9")
        return head + body

    seeds = {
        "in_order": b"".join(numbered(0x03, s, 0) for s in range(4)),
        "reordered": numbered(0x03, 2, 0) + numbered(0x21, 1, 0) + numbered(0x03, 0, 0),
        "duplicate_and_delivered": numbered(0x03, 0, 0) + numbered(0x03, 0, 0) + numbered(0x03, 0xFFFFFFF0, 0),
        "beyond_window": numbered(0x03, 0x10000, 0) + numbered(0x03, 0, 0),
        "acknowledgements": numbered(0x03, 0, 1) + numbered(0x03, 1, 0xFFFFFFFF) + numbered(0x03, 2, 0x7FFFFFFF)
        + nop(3, 1),
        "nops_carry_acks": b"".join(nop(s, s // 2) for s in range(3)),
        "hello_proof_holds": hello(1),
        "hello_other_channel_and_no_mac": hello(2) + hello(1, with_mac=False),
    }
    seeds["stream_of_all"] = b"".join(seeds[name] for name in sorted(seeds))
    return seeds


# The messages the envelope seeds carry: a session NOP and the bare WELCOME.
CARRIED = {
    "nop": bytes.fromhex("13190080 f1000010 00000000 00000000"),
    "welcome": welcome_corpus()["bare"],
}


def compressed_corpus():
    """COMPRESSED messages whose stream inflates to a NOP or a WELCOME, cut
    short on the wire or in the stream, with bytes after the stream or a bad
    checksum, and 8 MiB of zeros in a few KiB (over the target's 1 MiB)."""
    def message(data, carried_type=0x71):
        return zyrwire.encode({
            "type": 0x7E, "flags": 0x80,
            "extensions": [{"code": 6, "encoding_flags": 0x80, "command_type": carried_type, "sequence": 0}],
            "compressed": {"data": data.hex()},
        })
    out = {}
    for name, carried in CARRIED.items():
        out[name] = message(zlib.compress(carried), carried[4] & 0x7F)
    stream = zlib.compress(CARRIED["welcome"], 9)
    out["cut_on_the_wire"] = out["welcome"][:-7]
    out["cut_stream"] = message(stream[:-6], 0x01)
    out["trailing_bytes"] = message(stream + b"MORE", 0x01)  # refused: the data is the stream and no more
    out["bad_checksum"] = message(stream[:-1] + bytes([stream[-1] ^ 1]), 0x01)
    out["stream_short_of_the_message"] = message(zlib.compress(CARRIED["welcome"][:-4]), 0x01)
    out["zeros_bomb"] = message(zlib.compress(bytes(8 << 20), 9), 0x53)
    return out


def secure_corpus():
    """The first byte picks the target's suite (0 AES-128-CBC with
    HMAC-SHA-256, 1 AES-128-GCM), keyed 00 01 .. 0f with additional data
    a0 .. a7; then a SECURE message carrying a NOP or a WELCOME, as sequence
    0 under a fixed IV; one cut short, one with a flipped MAC or tag bit, one
    with the next sequence, one with the MAC length over the data."""
    key = bytes(range(16))
    aad = bytes(range(0xA0, 0xA8))
    iv = bytes(range(0x10, 0x20))
    out = {}
    for suite, cipher in ((b"\x00", 0x02), (b"\x01", 0x31)):
        channel = envelope.make_channel(cipher, key, 7, aad=aad)
        mode = channel.mode

        def message(carried, sequence=0):
            return zyrwire.encode({"type": 0x7F, "flags": 0x80,
                                   "secure": {"inner": zyrwire.decode(carried), "iv": iv.hex()}}, channel, sequence)
        for name, carried in CARRIED.items():
            out["%s_%s" % (mode, name)] = suite + message(carried)
        valid = message(CARRIED["welcome"])
        out["%s_cut_on_the_wire" % mode] = suite + valid[:-9]
        out["%s_flipped_last_bit" % mode] = suite + valid[:-1] + bytes([valid[-1] ^ 1])
        out["%s_next_sequence" % mode] = suite + message(CARRIED["nop"], 1)
    # The fixed part's last two bytes, the MAC length, claim more than follows.
    cbc = out["cbc_nop"]
    fixed = 1 + 12 + sum(4 * e["units"] for e in zyrwire.decode(cbc[1:])["extensions"])
    out["cbc_mac_length_over_the_data"] = cbc[:fixed + 6] + b"\xff\xff" + cbc[fixed + 8:]
    out["cbc_without_mac"] = b"\x00" + zyrwire.encode({"type": 0x7F, "flags": 0x80, "secure": {
        "iv": iv.hex(), "ciphertext": bytes(32).hex(), "mac": ""}})
    return out


def logstate_corpus():
    """Host-order records: an appender is fd, path length, path and its zero,
    rolling size, backups, date kind, a 56-byte struct tm, next roll, rolling
    kind and four flag bytes; a handler is a flag byte (0x80 stdout, 0x40 and
    0x20 the two appenders), each appender after a 16-bit length."""
    path = b"seed.log"
    appender = (struct.pack("<iH", -1, len(path)) + path + b"\x00" + struct.pack("<qii", 1000, 2, 0) +
                bytes(56) + struct.pack("<qi", 0, 1) + bytes([0, 0, 1, 0]))
    part = struct.pack("<H", len(appender)) + appender
    return {
        "appender_size_rolling": appender,          # rolling by file size, two backups
        "handler_stdout": b"\x80",                  # standard output only
        "handler_one_appender": b"\x40" + part,
        "handler_two_appenders": b"\x60" + part + part,
    }


def packed_attributes_corpus():
    """First byte: the kind the caller names. Then the packed form: revision 1,
    type, 16-bit length, flags, mode, uid, gid, three times, extra time and
    Windows attributes (56 bytes, big-endian), then size, names and device as
    the flags say."""
    MODE, UID, GID, MTIME, ATIME, CTIME = 0x80000000, 0x40000000, 0x20000000, 0x10000000, 0x08000000, 0x04000000
    SIZE, DEVICE, OWNER, GROUP = 0x00800000, 0x00400000, 0x00080000, 0x00040000
    STAT = MODE | UID | GID | MTIME | ATIME | CTIME
    t = 0x6553F100

    def form(kind, flags, tail=b""):
        body = struct.pack(">IIIIqqqQI", flags, 0o644, 1000, 100, t, t + 1, t + 2, 0, 0)
        # The length field always counts the eight bytes of a size, given or not.
        length = 64 + len(tail) - (8 if flags & SIZE else 0)
        return b"\x01" + bytes([1, kind]) + struct.pack(">H", length) + body + tail

    return {
        "mode_only": form(1, MODE),
        "bad_kind": form(5, MODE),                                         # Windows type: rejected
        "stat_size": form(1, STAT | SIZE, struct.pack(">Q", 12)),
        "size_then_end": form(2, STAT | SIZE | OWNER, struct.pack(">Q", 5)),  # owner flagged, form ends
        "names_device": form(255, STAT | OWNER | GROUP | DEVICE,
                             struct.pack(">H", 5) + b"alice" + struct.pack(">H", 5) + b"staff" +
                             struct.pack(">II", 0, (1 << 24) | 3)),        # device 1,3
        "truncated_name": form(1, MODE | OWNER, struct.pack(">H", 9) + b"ab"),  # name of 9 bytes, 2 given
    }


def kept_sect233r1_signature(public, key_path, message):
    """The signature of the current sect233r1 seed as DER if it still verifies
    under this key, so that a rerun leaves the seed alone."""
    try:
        with open(os.path.join(CORPUS, "signature_verify", "sect233r1_valid"), "rb") as f:
            seed = f.read()
    except FileNotFoundError:
        return None
    head = b"\x01" + struct.pack(">H", len(public)) + public
    if not seed.startswith(head) or len(seed) != len(head) + 60:
        return None
    signature = encode_dss_signature(int.from_bytes(seed[-60:-30], "big"), int.from_bytes(seed[-30:], "big"))
    with tempfile.NamedTemporaryFile() as sig:
        sig.write(signature)
        sig.flush()
        checked = subprocess.run(["openssl", "pkeyutl", "-verify", "-inkey", key_path, "-keyform", "DER",
                                  "-sigfile", sig.name], input=hashlib.sha384(message).digest(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return signature if checked.returncode == 0 else None


def key_corpora():
    out = {}
    # --- keys shared by several corpora
    ed_fuzz = ed25519_key("ed25519 fuzz")
    ec_fuzz = p256_key("p256 fuzz")
    ec_acme = p256_key("p256 acme")
    ec_zyr = p256_key("p256 zyr")
    ec_root = p256_key("p256 test root")
    ec_ca = p256_key("p256 test ca")
    rsa1024 = rsa_key("rsa 1024", 1024)

    acme = x509.Name([
        x509.RelativeDistinguishedName([x509.NameAttribute(NameOID.COUNTRY_NAME, "US")]),
        x509.RelativeDistinguishedName([x509.NameAttribute(NameOID.ORGANIZATIONAL_UNIT_NAME, "R/D"),
                                        x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Acme, Inc.")]),
        x509.RelativeDistinguishedName([x509.NameAttribute(NameOID.COMMON_NAME, '#a=b "q" <x>;\u00e9 ')]),
        x509.RelativeDistinguishedName([x509.NameAttribute(NameOID.EMAIL_ADDRESS, "x@y.z")]),
    ])  # a two-valued RDN and a common name full of characters that need escaping
    acme_cert = certificate(ec_acme, acme, 0x1001, when(2026), when(2027))
    fuzz_cert = certificate(ec_fuzz, name((NameOID.COMMON_NAME, "fuzz")), 0x2001, when(2026), when(2027))
    seed_cert = certificate(ec_zyr, name((NameOID.COMMON_NAME, "Seed"), (NameOID.ORGANIZATION_NAME, "Zyr")),
                            0x3001, when(2026), when(2027))
    ed_cert = certificate(ed_fuzz, name((NameOID.COMMON_NAME, "seed")), 0x4001, when(2026),
                          when(2027))
    root_name = name((NameOID.COUNTRY_NAME, "DE"), (NameOID.ORGANIZATION_NAME, "Test Org"),
                     (NameOID.COMMON_NAME, "Test Root"))
    root_cert = certificate(ec_root, root_name, 0x5001, when(2026), when(2036))
    ca_name = name((NameOID.COMMON_NAME, "Test CA"), (NameOID.ORGANIZATION_NAME, "Example"))
    revoked = [(0x1001, when(2026, 6, 1), x509.ReasonFlags.key_compromise)]
    numbered_crl = crl(ec_ca, ca_name, when(2026), when(2059), revoked, number=42)
    plain_crl = crl(ec_ca, ca_name, when(2026), when(2026, 2), revoked)

    out["certificate_factory"] = {
        "one.der": seed_cert,                                             # a self-signed CA certificate
        "truncated.der": seed_cert[:200],                                 # the same cut inside the key
        "two.pem": pem("CERTIFICATE", seed_cert) * 2,                     # two PEM blocks in a row
    }
    out["x509_certificate"] = {
        "ec_root.der": root_cert,                                         # self-signed root, ten years
        "generalized_time.der": certificate(ec_fuzz, name((NameOID.COMMON_NAME, "leaf")), 0x1000, when(2020),
                                            when(2055), root_name, ec_root, ca=False),
        "name.der": name((NameOID.COUNTRY_NAME, "DE"), (NameOID.COMMON_NAME, "abc")).public_bytes(),
        "truncated.der": root_cert[:100],
    }  # generalized_time: a leaf of the root expiring after 2049, so in GeneralizedTime
    out["x509_crl"] = {
        "numbered_reason.der": numbered_crl,  # CRL number, a revoked entry with a reason, next update after 2049
        "plain_v1.der": plain_crl,            # no CRL extensions
        "truncated.der": plain_crl[:40],
    }
    out["der_key_query"] = {
        "ed25519_certificate": ed_cert,
        "p256_pkcs8": ec_fuzz.private_bytes(Enc.DER, Priv.PKCS8, NONE),
        "rsa_spki": spki(rsa1024),
        "sect233r1_spki": openssl("pkey", "-inform", "DER", "-pubout", "-outform", "DER",
                                  data=sect233r1_key("sect233r1")),   # a binary-field curve
        "truncated_certificate": ed_cert[:40],
        "x500_name": acme.public_bytes(),
    }

    # Selector (0 P-256/SHA-256, 1 EC/SHA-384, 2 Ed25519, 3 RSA/SHA-256), a 16-bit
    # length of the DER public key, the key, the signature of "fuzzed message".
    message = b"fuzzed message"

    def verify_seed(selector, public, signature):
        return bytes([selector]) + struct.pack(">H", len(public)) + public + signature

    ed_sig = ed_fuzz.sign(message)
    p256_der = ecdsa_sign(ec_fuzz, message)
    r, s = decode_dss_signature(p256_der)
    rsa_sig = rsa1024.sign(message, padding.PKCS1v15(), SHA256)
    with tempfile.TemporaryDirectory() as tmp:
        key_path = os.path.join(tmp, "sect233r1.der")
        with open(key_path, "wb") as f:
            f.write(sect233r1_key("sect233r1"))
        sect_public = openssl("pkey", "-in", key_path, "-inform", "DER", "-pubout", "-outform", "DER", data=b"")
        sect_der = kept_sect233r1_signature(sect_public, key_path, message)
        if sect_der is None:
            # A random nonce: OpenSSL 3.0 signs no other way.
            sect_der = openssl("pkeyutl", "-sign", "-inkey", key_path, "-keyform", "DER",
                               data=hashlib.sha384(message).digest())
    sr, ss = decode_dss_signature(sect_der)
    out["signature_verify"] = {
        "ed25519_valid": verify_seed(2, spki(ed_fuzz), ed_sig),
        "ed25519_short": verify_seed(2, spki(ed_fuzz), ed_sig[:63]),             # one byte missing
        "p256_valid": verify_seed(0, spki(ec_fuzz), r.to_bytes(32, "big") + s.to_bytes(32, "big")),  # raw r||s
        "p256_der_signature": verify_seed(0, spki(ec_fuzz), p256_der),           # DER, not the raw form
        "sect233r1_valid": verify_seed(1, sect_public, sr.to_bytes(30, "big") + ss.to_bytes(30, "big")),
        "rsa_valid": verify_seed(3, spki(rsa1024), rsa_sig),
        "rsa_long": verify_seed(3, spki(rsa1024), b"\x00" + rsa_sig),            # one byte longer than the modulus
    }

    ed_pub = ed_fuzz.public_key().public_bytes(Enc.PEM, Pub.SubjectPublicKeyInfo)
    out["pem_query"] = {
        "one_line": ssh_one_line(ed_fuzz, b"c"),   # an OpenSSH one-line public key
        "spki_ed25519": ed_pub,
    }

    ec_p8 = p256_key("p256 pem")
    out["pem_to_der"] = {
        "certificate.pem": pem("CERTIFICATE", acme_cert),
        "trusted_certificate.pem": pem("TRUSTED CERTIFICATE", acme_cert + bytes.fromhex("300c300a06082b06010505070301")),
        # ^ with OpenSSL's trust record: trusted for server authentication
        "crl.pem": pem("X509 CRL", crl(ec_acme, acme, when(2026), when(2026, 2), [])),
        "ec_encrypted.pem": legacy_encrypted_pem("EC PRIVATE KEY",
                                                 ec_p8.private_bytes(Enc.DER, Priv.TraditionalOpenSSL, NONE),
                                                 b"passphrase", stream("pem iv", 16)),  # the target's passphrase
        "one_line_ecdsa.pub": ssh_one_line(ec_p8, b"root@vm"),
        "rsa_public.pem": rsa_key("rsa 512", 512).public_key().public_bytes(Enc.PEM, Pub.PKCS1),
        "truncated_public.pem": pem("PUBLIC KEY", spki(ed_fuzz)[:12]),  # the key bits missing
    }

    # OpenSSH private key bodies; the target wraps them in PEM and PuTTY forms itself.
    out["key_file_binary"] = {
        "openssh_ed25519.bin": openssh_binary(ed25519_key("ed25519 seed"), b"seed"),
        "openssh_rsa.bin": openssh_binary(rsa1024, b"seed"),
        "openssh_ecdsa_encrypted.bin": openssh_binary(ec_fuzz, b"seed", b"passphrase"),  # aes256-ctr, bcrypt
    }

    ec_pem = ec_fuzz.private_bytes(Enc.PEM, Priv.TraditionalOpenSSL, NONE)
    one_line = ssh_one_line(ed_fuzz, b"fuzz")
    cert_pem = pem("CERTIFICATE", fuzz_cert)
    blob = ssh_public_blob(ed_fuzz).decode()
    putty3 = ppk(ed_fuzz, b"fuzz", 3)
    out["text_credential"] = {
        "certificate.pem": cert_pem,
        "ec_traditional.pem": ec_pem,                          # SEC1 "EC PRIVATE KEY"
        "spki.pem": ec_fuzz.public_key().public_bytes(Enc.PEM, Pub.SubjectPublicKeyInfo),
        "bundle.txt": cert_pem + ec_pem + one_line,            # certificate, its key and an SSH key in one text
        "pkcs8_ed25519.pem": ed25519_key("ed25519 pkcs8").private_bytes(Enc.PEM, Priv.PKCS8, NONE),
        "one_line_ed25519.pub": one_line,
        "openssh_private": openssh_text(ed_fuzz, b"fuzz"),
        "rfc4716.pub": ('---- BEGIN SSH2 PUBLIC KEY ----\nComment: "256-bit ED25519, converted by root@vm from '
                        'OpenSSH"\n' + wrap(blob, 70) + "---- END SSH2 PUBLIC KEY ----\n").encode(),
        "putty2.ppk": ppk(ed_fuzz, b"fuzz", 2),
        "putty3.ppk": putty3,
        "putty3_crlf.ppk": putty3.replace(b"\n", b"\r\n"),     # the same with CRLF line ends
    }
    return out


def pkcs1_v15_wrap(key, message, label):
    """RSA PKCS#1 v1.5 encryption with padding bytes drawn from the label, so
    that a rerun writes the same seed."""
    n = key.public_key().public_numbers().n
    e = key.public_key().public_numbers().e
    k = (n.bit_length() + 7) // 8
    pad = bytes(b % 255 + 1 for b in stream(label, k - 3 - len(message)))
    block = b"\x00\x02" + pad + b"\x00" + message
    return pow(int.from_bytes(block, "big"), e, n).to_bytes(k, "big")


def protected_key_corpus():
    # The key the target holds (its PEM is written into the target).
    key = rsa_key("protected key fuzz", 2048)
    master = stream("protected master", 64)
    data = stream("protected data", 256)
    iv = stream("protected iv", 16)
    wrapped = pkcs1_v15_wrap(key, master, "protected padding")
    pad = 16 - len(data) % 16
    encryptor = Cipher(algorithms.AES(master[:32]), modes.CBC(iv)).encryptor()
    protected = iv + encryptor.update(data + bytes([pad]) * pad) + encryptor.finalize()
    master_digest = hashlib.sha512(master).digest()
    data_digest = hashlib.sha512(data).digest()

    def seed(w, md, p, dd):
        return struct.pack(">H", len(w)) + w + md + p + dd

    wrong = bytearray(master_digest)
    wrong[0] ^= 1
    bad_padding = bytearray(protected)
    bad_padding[-1] ^= 1
    return {
        "valid": seed(wrapped, master_digest, protected, data_digest),
        "wrong_master_digest": seed(wrapped, bytes(wrong), protected, data_digest),
        "short_master": seed(pkcs1_v15_wrap(key, master[:32], "short"), hashlib.sha512(master[:32]).digest(),
                             protected, data_digest),  # unwraps to 32 bytes
        "data_cut": seed(wrapped, master_digest, protected[:100], data_digest),
        "data_under_a_block": seed(wrapped, master_digest, protected[:15], data_digest),
        "bad_padding": seed(wrapped, master_digest, bytes(bad_padding), data_digest),
        "overlong_length": b"\xff\xff" + wrapped,
    }


def ws_data_phase_corpus():
    """Reads of a WebSocket data phase, each after its 16-bit length, behind a
    byte of flags (1: masked frames, the accepting side; 2: our close went
    out first)."""
    def frame(first, payload, key=None):
        n = len(payload)
        mask = 0x80 if key else 0
        if n < 126:
            head = bytes([first, mask | n])
        elif n < 65536:
            head = bytes([first, mask | 126]) + n.to_bytes(2, "big")
        else:
            head = bytes([first, mask | 127]) + n.to_bytes(8, "big")
        if key:
            head += key
            payload = bytes(b ^ key[i % 4] for i, b in enumerate(payload))
        return head + payload

    def reads(flags, *pieces):
        return bytes([flags]) + b"".join(struct.pack("<H", len(p)) + p for p in pieces)

    key = b"\x11\x22\x33\x44"
    message = frame(0x01, b"hel") + frame(0x89, b"ping") + frame(0x80, b"lo")
    masked = frame(0x82, b"masked payload", key) + frame(0x88, struct.pack(">H", 1000) + b"bye", key)
    return {
        "binary": reads(0, frame(0x82, b"hello")),
        "fragments_split": reads(0, message[:3], message[3:9], message[9:]),
        "large": reads(0, frame(0x82, bytes(300))[:200], frame(0x82, bytes(300))[200:]),
        "close_normal": reads(0, frame(0x82, b"x") + frame(0x88, struct.pack(">H", 1000) + b"bye")),
        "close_status_0": reads(0, frame(0x88, b"\x00\x00")),
        "close_1005": reads(0, frame(0x88, struct.pack(">H", 1005))),
        "close_one_byte": reads(0, frame(0x88, b"\x03")),
        "close_empty": reads(0, frame(0x88, b"")),
        "close_answering_ours": reads(2, frame(0x88, struct.pack(">H", 1000)) + frame(0x82, b"after")),
        "reserved_bit": reads(0, frame(0xC2, b"x")),
        "long_control": reads(0, frame(0x89, bytes(126))),
        "top_bit_length": reads(0, b"\x82\x7f\x80" + bytes(7)),
        "stray_continuation": reads(0, frame(0x80, b"x")),
        "masked_server_side": reads(1, masked[:5], masked[5:]),
        "unmasked_to_server": reads(1, frame(0x82, b"x")),
    }


def drag_payload_corpus():
    """Drag payloads in the panes' format (Qt's data stream): a signed 64-bit
    count, then each item's record (remote flag, directory, name, link
    target, size, its text, two types and their names, the time and its
    text, modes, owner, group, and the shortcut, hidden and system flags)."""
    def text(t):
        if t is None:
            return b"\xff\xff\xff\xff"
        data = t.encode("utf-16-be")
        return struct.pack(">I", len(data)) + data

    def when(day, ms):
        return struct.pack(">qIb", day, ms, 1)  # Julian day, milliseconds, UTC

    def item(name, remote=True, size=5, directory="/srv/files"):
        return (bytes([remote]) + text(directory) + text(name) + text("") + struct.pack(">q", size) +
                text(str(size)) + text("file") + text("File") + text("") + text("") + when(2460000, 3600000) +
                text("2023-02-24 01:00") + text("-rw-r--r--") + text("me") + text("staff") + b"\x00\x00\x00")

    two = struct.pack(">q", 2) + item("a.txt") + item("b.bin", size=2 ** 40)
    return {
        "two_items": two,
        "local_item": struct.pack(">q", 1) + item("c", remote=False, directory="/home/me"),
        "names_not_plain": struct.pack(">q", 3) + item("..") + item("x/y") + item("n\u0000ul"),
        "null_texts": struct.pack(">q", 1) + b"\x01" + text(None) * 3 + struct.pack(">q", -1) + text(None) * 5 +
                      struct.pack(">qIb", 0, 0xFFFFFFFF, 0) + text(None) * 4 + b"\x01\x01\x01",
        "count_too_large": struct.pack(">q", 2 ** 62) + item("a"),
        "negative_count": struct.pack(">q", -3) + item("a"),
        "cut_inside": two[:-20],
        "odd_text_length": struct.pack(">q", 1) + b"\x01" + struct.pack(">I", 3) + b"abc",
        "huge_text_length": struct.pack(">q", 1) + b"\x01" + struct.pack(">I", 0x7FFFFFFE),
    }


def known_hosts_corpus():
    line = b"server.example.test zyr-rsa " + base64.b64encode(
        rsa_key("rsa 512", 512).public_key().public_bytes(Enc.DER, Pub.PKCS1))
    return {
        "entries": line + b"\n  other   ZYR-RSA   AAAA  \n\n",
        "crlf": line.replace(b"server", b"a") + b"\r\n" + line + b"\r\n",
        "tab": b"host\tzyr-rsa AAAA\n",              # a tab does not separate fields
        "comment": b"# host zyr-rsa AAAA\n",           # no comment syntax
        "four_fields": b"host zyr-rsa AAAA more\n",
        "nul": b"host zyr-rsa AA\x00AA extra\n",        # the line ends at the zero byte
        "long": b"h" * 9000 + b" zyr-rsa AAAA\n",      # read in pieces of 8191 bytes
    }


def kelv_datagram(type_word, fields, body=b""):
    """One Kelv datagram: little-endian head and fixed fields, then body."""
    return struct.pack("<IHH", type_word, 7000, 0x4242) + fields + body


def framed(*datagrams):
    return b"".join(struct.pack("<H", len(d)) + d for d in datagrams)


def kelv_receive_corpus():
    q3 = lambda a, b, c: struct.pack("<QQQ", a, b, c)  # noqa: E731
    ones = (1 << 64) - 1
    syn = kelv_datagram(0xF1AC2E01, q3(0x5000, 0, 1))
    data = kelv_datagram(0xF1AC2E07, struct.pack("<Q", 0x1000), b"hello")
    main = kelv_datagram(0xF1AC2E08, struct.pack("<QQQIIBBH", 0, 0, 1 << 20, 1000, 10, 0, 1, 1236),
                         struct.pack("<QQ", 0x1000, 0x1005))
    single = kelv_datagram(0xF1AC2E09, struct.pack("<QQQI", 0, 0, 0, 5))
    loss = kelv_datagram(0xF1AC2E0A, struct.pack("<QQQQ", 0, 0, 0x1000, 0x1800))
    ping = kelv_datagram(0xF1AC2E0B, struct.pack("<QQ", 100, 5))
    mss = kelv_datagram(0xF1AC2E0C, struct.pack("<q", 3), bytes(40))
    probe = kelv_datagram(0xF1AC2E0F, q3(0, 10, 0), bytes(20))
    echo = kelv_datagram(0xF1AC2E10, q3(0, 1000000, 5))
    seeds = {
        "handshake_and_data": framed(syn, data, single, main),
        "every_type": framed(syn, kelv_datagram(0xF1AC2E02, q3(1, 0x5000, 1)), kelv_datagram(0xF1AC2E03, q3(0, 0, 9)),
                             data, main, single, loss, ping, mss, kelv_datagram(0xF1AC2E0D, struct.pack("<q", 3), b"x"),
                             probe, echo, kelv_datagram(0xF1AC2E04, q3(0x1005, 0, 0)),
                             kelv_datagram(0xF1AC2E05, q3(0, 0, 0)), kelv_datagram(0xF1AC2E06, q3(0, 0, 0)),
                             kelv_datagram(0xF1AC2E0E, q3(0, 0, 0))),
        "truncated": framed(syn[:20], main[:43], data[:16], b"\x01\x2e"),
        # The listener's answer (its echo of the connector's initial sequence
        # number counts from that number), then a peer's reports and probes.
        "answered": framed(kelv_datagram(0xF1AC2E02, q3(0x5000, 0, 1 << 40)), data, main, single, loss, ping),
        # All-ones fields: a PING's round trip (once a zero divisor of the
        # pacer), a DATA whose end wraps, reports beyond anything sent.
        "all_ones": framed(kelv_datagram(0xF1AC2E0B, struct.pack("<QQ", ones, ones)),
                           kelv_datagram(0xF1AC2E07, struct.pack("<Q", ones - 2), b"wrap"),
                           kelv_datagram(0xF1AC2E08, struct.pack("<QQQIIBBH", ones, ones, ones, 0xFFFFFFFF, 0xFFFFFFFF,
                                                                 255, 255, 0xFFFF), struct.pack("<QQ", ones, ones)),
                           kelv_datagram(0xF1AC2E09, struct.pack("<QQQI", ones, ones, ones, 0xFFFFFFFF)),
                           kelv_datagram(0xF1AC2E0A, struct.pack("<QQQQ", ones, ones, ones, ones)),
                           kelv_datagram(0xF1AC2E02, q3(ones, ones, ones))),
    }
    # A first byte chooses the listening instance, the established session
    # (acknowledged positions count from its initial sequence number) or the
    # connecting one.
    return {name + "_" + target: bytes([choice]) + seed for name, seed in seeds.items()
            for choice, target in enumerate(("listening", "established", "connecting"))}


def kelv_loss_lists_corpus():
    rec = lambda kind, off, n: struct.pack("<BHH", kind, off, n)  # noqa: E731
    return {
        "in_order": b"".join(rec(1, i * 200, 1399) for i in range(20)),
        "holes_then_fill": b"".join(rec(1, i * 400, 700) for i in range(30)) + b"".join(
            rec(2, i * 400 + 100, 1000) for i in range(30)),
        "resend_requests": b"".join(rec(0, i * 50, 300) + rec(4, i * 90, 500) for i in range(20)),
    }


def body_chain_corpus():
    """Body chains as the body_chain target reads them: a byte choosing the
    bundles (0 none, 1 file request, 2 file response, 3 file sync request, 4
    file sync response, 5 slice), the first code, then the bodies, written by
    the independent encoder from the protocol's own examples."""
    import bodies

    def chain(mode, listed):
        first, data = bodies.encode_chain(listed, set(bodies.BODIES))
        return bytes([mode, first]) + data

    path = "616263"
    return {
        "file_stat": chain(0, [{"code": 87, "flags": 0xF8, "specifier_separator": 0x2F, "specifier": "73",
                                "destination_separator": 0x2F, "destination": "6464", "file_attributes_type": 1,
                                "file_attributes": "616161", "file_analysis_information_type": 7,
                                "file_analysis_information": "69", "delete_result_reason": 0x0102}]),
        "file_request_bundle": chain(1, [
            {"code": 68, "sequence": 2}, {"code": 78, "index": 3},
            {"code": 66, "type": 2, "flags": 0x8F, "separator": 0x2F, "file_length": 9, "last_modified": 7,
             "path": path, "digest_algorithm": 7, "digest_length": 3, "digest": "01020304"},
            {"code": 75, "flags": 0x80}, {"code": 87, "flags": 0x80, "specifier_separator": 0x2F, "specifier": path},
            {"code": 70, "flags": 0x80, "path": path, "file_attributes_type": 1, "file_attributes": "00" * 56},
            {"code": 88, "operation_type": 1, "transfer_flags": 0x8000}, {"code": 126, "reason": 5}]),
        "remove_bundles": chain(1, [
            {"code": 68, "sequence": 1}, {"code": 77, "type": 1, "flags": 0x81, "flags_extension": 0xC1,
                                          "separator": 0x2F, "path": path},
            {"code": 68, "sequence": 2}, {"code": 82, "type": 1, "flags": 5, "separator": 0x2F, "path": path},
            {"code": 68, "sequence": 3}, {"code": 86, "type": 1, "flags": 1, "separator": 0x2F, "path": path},
            {"code": 68, "sequence": 4}, {"code": 84, "separator": 0x2F, "path": path},
            {"code": 68, "sequence": 5}, {"code": 85, "separator": 0x2F, "path": path}]),
        "file_response_bundle": chain(2, [
            {"code": 68, "sequence": 4}, {"code": 69, "flags": 0x41, "acknowledgement_sequence": 5},
            {"code": 127, "reason": 0x0203}, {"code": 76, "position": 7}, {"code": 78, "index": 1},
            {"code": 87, "flags": 0x08, "delete_result_reason": 2}]),
        "file_sync_request_bundle": chain(3, [
            {"code": 68, "sequence": 3}, {"code": 73, "separator": 0x2F, "flags": 0x80, "path": "61626364",
                                          "type": 1},
            {"code": 126, "reason": 9}]),
        "file_sync_response_bundle": chain(4, [{"code": 68, "sequence": 3}, {"code": 74}, {"code": 127, "reason": 2}]),
        "slice_bundle": chain(5, [
            {"code": 71, "digest_algorithm": 7, "file_sequence": 9, "data_offset": 1 << 32,
             "extra_info": {"flags": 0x80, "specific_alignment_length": 4096}, "digest": "dd" * 32,
             "data": "ab" * 1000},
            {"code": 72, "size": 1}, {"code": 67, "file_size": 1000, "digest_algorithm": 5, "digest": "44" * 20},
            {"code": 79}]),
        "data_chunk_bodies": chain(0, [{"code": 89, "flags": 0x80, "specific_alignment_length": 512},
                                       {"code": 67, "file_size": 0x1234}, {"code": 68, "sequence": 1}]),
        "handshake_bodies": chain(0, [{"code": 19, "presence": 0x80, "first": 0x19},
                                      {"code": 25, "type": 1, "id": 2, "value": path},
                                      {"code": 5, "flags": 0, "path": path}]),
    }



def client_handshake_corpus():
    """What an accepting side sends in the handshake, as one stream: WELCOME,
    then the negotiation RESPONSEs, built by the hostile peer of the session
    tests (testsupport/fakepeer): a plain transformation chosen, a two-step
    negotiation, an authentication challenge and an aborted one."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport", "fakepeer"))
    import accepting as peer
    neg, ack = peer.FLAGS_NEG, peer.FLAGS_NEG | peer.FLAGS_ACK
    version = peer.negotiated_version()
    return {
        "plain_chosen": peer.welcome() + peer.response(
            neg, [version, peer.cipher(peer.PLAIN), peer.digest(peer.SHA256)]),
        "two_responses": peer.welcome() + peer.response(neg, [version, peer.cipher(peer.AES)]) +
        peer.response(ack),
        "challenge": peer.welcome([peer.auth_challenge()]) + peer.response(
            neg, [version, peer.auth_challenge(bytes([4, 1, 0, 0x80]))]) + peer.response(neg),
        "aborted": peer.welcome() + peer.response(neg, [version, {"code": 126, "reason": 0x9008}]),
    }


def client_challenge_corpus():
    """Challenges as an accepting side sends them: every token kind alone,
    all of them together, none, and a token cut short."""
    pka = bytes([4, 3, 0, 0x80])
    password = bytes([1, 1, 0, 0x80])
    hashed = bytes([2, 2, 0, 0x80, 1, 0, 0, 0])
    encrypted = bytes([3, 4, 0, 0x80, 1, 1, 0, 0])
    digest = bytes([5, 1, 0, 0x80, 1, 0, 0, 0x20]) + stream("client-challenge/nonce", 32)
    return {
        "empty": b"",
        "pka": pka,
        "password": password,
        "all": pka + password + hashed + encrypted + digest,
        "short": password + bytes([2, 2, 0]),
    }

def auth_token_corpus():
    """Authentication tokens of every kind, as challenges and as responses;
    the signatures verify with the keys built into auth_token_fuzz.cpp."""
    def head(kind, flags, module=1):
        return bytes([kind, module, 0, flags])

    key = bytes(range(32))
    passphrase = b"pass phrase"
    iv = stream("auth-token/iv", 16)
    nonce = stream("auth-token/nonce", 32)
    padder = 16 - len(passphrase) % 16
    enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    ciphertext = iv + enc.update(passphrase + bytes([padder]) * padder) + enc.finalize()
    encrypted = (head(3, 0x40) + bytes([1, 1]) + struct.pack(">H", len(nonce)) + b"\0\0" +
                 struct.pack(">H", len(ciphertext)) + ciphertext + nonce +
                 hashlib.sha256(nonce + key + passphrase).digest())
    pd = bytes([1]) + bytes(31)
    ha1 = hashlib.sha256(b"alice:" + pd).digest()
    digest_response = head(5, 0x40) + b"\x01\0\0\x20" + hashlib.sha256(nonce + b":" + ha1).digest()

    def pka(algorithm, message, signature, certificate=b""):
        return (head(4, 0x40, 3) + bytes([algorithm, 0]) +
                struct.pack(">HHH", len(certificate), len(message), len(signature)) + certificate + message + signature)

    message = stream("auth-token/message", 512)
    ed = ed25519_key("auth-token")
    p256 = p256_key("auth-token")
    r, s_ = decode_dss_signature(ecdsa_sign(p256, message))
    p1363 = r.to_bytes(32, "big") + s_.to_bytes(32, "big")
    agent_ed = sshstr(sshstr(b"ssh-ed25519") + sshstr(ed.sign(message)))
    agent_ec = sshstr(sshstr(b"ecdsa-sha2-nistp256") + sshstr(mpint(r) + mpint(s_)))
    agent_rsa = sshstr(sshstr(b"rsa-sha2-256") + sshstr(stream("auth-token/rsa", 255)))
    challenges = (head(1, 0x80) + head(2, 0x80, 2) + b"\x01\0\0\0" + head(3, 0x80, 4) + b"\x01\x01\0\0" +
                  head(4, 0x80, 3) + head(5, 0x80) + b"\x01\0\0\x20" + nonce)
    return {
        "challenges": challenges,
        "password": head(1, 0x40) + struct.pack(">H", len(passphrase)) + passphrase,
        "password_nul": head(1, 0x40) + b"\0\x04ab\0c",
        "hashed": head(2, 0x40) + b"\x01\0\0\x20" + hashlib.sha256(passphrase).digest(),
        "encrypted": encrypted,
        "kind_digest": digest_response,
        "pka_ed25519": pka(4, message, ed.sign(message)),
        "pka_p256": pka(3, message, p1363),
        "pka_agent_ed25519": pka(8, message, agent_ed),
        "pka_agent_p256": pka(8, message, agent_ec),
        "pka_agent_rsa": pka(8, message, agent_rsa),
        "pka_certificate": pka(1, message, stream("auth-token/sig", 256),
                               certificate(p256, name((NameOID.COMMON_NAME, "alice")), 7, when(2024), when(2034))),
    }


def protected_string_corpus():
    """Protected strings under the key built into protected_string_fuzz.cpp."""
    key = bytes(range(32))

    def form(text, label):
        iv = stream("protected-string/iv/" + label, 16)
        nonce = stream("protected-string/nonce/" + label, 32)
        pad = 16 - len(text) % 16
        enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
        encrypted = iv + enc.update(text + bytes([pad]) * pad) + enc.finalize()
        return (b"\x01\x01" + struct.pack(">H", len(nonce)) + b"\0\0" + struct.pack(">H", len(encrypted)) +
                encrypted + nonce + hashlib.sha256(nonce + key + text).digest())

    user = form(b"alice", "user")
    changed = bytearray(user)
    changed[-1] ^= 1
    return {"user": user, "empty": form(b"", "empty"), "block": form(b"x" * 16, "block"),
            "digest_changed": bytes(changed), "cut": user[:60]}


def result_record_corpus():
    """Result-record files; the first byte is the number of sources."""
    one = (b"TRANSFER srv:33001\nSRC srv:33001:/s\nDST /d\n"
           b"OK 0000 DE 00000001 /s\nOK 0000 FT 00000002 /s/a\nNG A001 FT 00000003 /s/b\n"
           b"ST ---- FT 00000004 /s/c\nSW ---- FT 00000005 /s/d\nOK 0000 DX 00000006 /s\n"
           b"SW ---- FT 1200 FILES OMITTED\n")
    two = (b"TRANSFER srv:1\nSRC0 /s0\nSRC1 /s1\nDST /d\n"
           b"OK 0000 FT 00000001 SRC0 /s0/a\nST ---- FT 00000002 SRC1 /s1/b\nOK 2C0C FS 00000003 /d/old\n"
           b"OK 0000 FT 00000004 SRC2 /s2/x\n")
    return {
        "one_source": b"\x01" + one,
        "two_sources": b"\x02" + two,
        "three_sources_bad_keyword": b"\x03TRANSFER h:1\nSRC /a\n" + two,
        "escaped_names": b"\x01OK 0000 FT 00000001 /s/a\\#012b\nOK 0000 FT 00000002 /s/\\#033[2J\n",
        "oddities": b"\x01ok zz ft 1 /a\r\n  NG  12345 FT ABCDEF0123 /b \nSW 0000 FT 1 /c\nDST\n",
        "overlong": b"\x01OK 0000 FT 00000001 /" + b"q" * 9000 + b" OK 0000 FT 00000002 /z\n",
        "cut_last_line": b"\x01OK 0000 FT 00000001 /a\nST ---- FT 00000002 /b",
    }


def files_from_corpus():
    """Files-from lists; bit 0 of the first byte asks for NUL-separated entries."""
    return {
        "lines": b"\x00a\n\n/b\n//c\r\nd",                       # blank line, slashes, CR LF, no last end
        "cr_hides_rest": b"\x00x\ry\nz\r" + b"q" * 300 + b"\n",   # what follows a CR is dropped
        "nul_in_line": b"\x00a\x00b\n" + b"\x00" * 200 + b"\nc\n",  # NUL bytes inside lines
        "nul_separated": b"\x01a\x00/b\x00\x00x\ny\rz\x00last",     # LF and CR inside names
        "overlong": b"\x00ok\n" + b"/" + b"n" * 4097 + b"\nlater\n",  # an entry beyond the bound
        "slashes_only": b"\x00/\n//\n///\n\r\n",                # empty after one slash goes
    }


def delayed_delete_record(sequence, path, specifier, state=0x12, reason=0xA001, path_length=None,
                          specifier_length=None):
    """One record of a delayed-deletion list; the lengths may be given wrong."""
    path_length = len(path) if path_length is None else path_length
    specifier_length = len(specifier) if specifier_length is None else specifier_length
    return (struct.pack("<IBBHH", sequence, state, 0, reason, path_length) + path +
            struct.pack("<H", specifier_length) + specifier)


def delayed_delete_list_corpus():
    """Delayed-deletion lists: Base64 records, one a line."""
    def line(record):
        return base64.b64encode(record) + b"\r\n"
    good = line(delayed_delete_record(1, b"/d/" + b"p" * 97, b"./" + b"s" * 18))
    return {
        "lines": good + line(delayed_delete_record(0x80000001, b"/d/dir", b"./dir/")) +
        line(delayed_delete_record(7, b"/d/a\r\nb \xe6\x97\xa5", b"./a\r\nb \xe6\x97\xa5")),
        "line_ends": b"\r\n\n" + good.rstrip() + b"\n" + good.rstrip() + b"\r" + good.rstrip(),  # any end, none last
        "empty": b"",
        "not_base64": good + b"QUJD*A==\r\n" + good,
        "unpadded": base64.b64encode(delayed_delete_record(2, b"/a", b"./a")).rstrip(b"=") + b"\r\n",
        "short_record": line(b"\x01" * 11),
        "path_beyond": line(delayed_delete_record(3, b"/a", b"", path_length=100)),
        "specifier_beyond": line(delayed_delete_record(4, b"/a", b"./a", specifier_length=9)),
        "bytes_after": line(delayed_delete_record(5, b"/a", b"./a") + b"x"),
        "nul_in_name": line(delayed_delete_record(6, b"/a\x00b", b"./a")),
        "overlong": b"A" * 174784 + b"\r\n" + good,  # beyond the longest line a record needs
    }

def received_chunk(flags, sequence, offset, data, fin_size=None, digest=None):
    """One DATA CHUNK record of the received-chunks target: flags, sequence,
    offset, length, the FIN size with FIN, a wrong digest when given, data."""
    record = bytes([flags, sequence]) + struct.pack("<QH", offset, len(data))
    if flags & 1:
        record += struct.pack("<Q", fin_size)
    if digest is not None:
        record += bytes([len(digest)]) + digest
    return record + data


def received_chunks_corpus():
    """Chunks into three accepted files (1: 16 bytes, 2: empty, 3: 1,000);
    the first byte turns SHA-256 digests (1) and halt on failure (2) on."""
    c = received_chunk
    return {
        "whole_file": b"\x00" + c(0, 1, 0, b"0123456789") + c(1, 1, 10, b"abcdef", 16),
        "signed": b"\x01" + c(12, 1, 0, b"0123456789abcdef") + c(1 | 16, 1, 16, b"", 16),
        "bad_chunk_digest": b"\x01" + c(4, 1, 0, b"0123", digest=b"\x00" * 32) + c(12, 1, 4, b"4567") +
        c(12, 3, 0, b"x"),  # the file is skipped, then the stream moves on
        "bad_file_digest": b"\x01" + c(12 | 1, 1, 0, b"0123", 4),
        "far_offset": b"\x00" + c(0, 1, 0xFFFFFFFFFFFFFFF0, b"abcd") + c(0, 3, 1 << 40, b"x") +
        c(1, 3, 0, b"", 1 << 62),  # past any file offset, past the file size limit
        "unknown_and_operation": b"\x00" + c(0, 9, 0, b"zz") + c(2, 2, 0, b"") + c(1, 2, 0, b"", 0),
        "halt": b"\x03" + c(4, 1, 0, b"0123", digest=b"") + c(12, 2, 0, b"q"),
        "out_of_order": b"\x00" + c(0, 1, 8, b"89abcdef") + c(0, 1, 0, b"01234567") + c(1, 1, 16, b"", 16),
        "long_fin_digest": b"\x00" + c(1, 3, 0, b"d" * 300, 300),  # a FIN digest longer than any: refused
    }


def operation_record(kind, name, target=b"", mode=0, data=None):
    """One record of the operation-chunks target: kind, mode, name, target,
    and the data of a regular file."""
    record = bytes([kind]) + struct.pack("<H", mode) + bytes([len(name)]) + name + bytes([len(target)]) + target
    if data is not None:
        record += bytes([len(data)]) + data
    return record


def operation_chunks_corpus():
    """Operation streams; the first byte: rsync-compatible (1), leave out
    empty directories (2), safe links (4), special files (8), file filter
    handler (16)."""
    o = operation_record
    enter, leave, directory, link, special, regular = 1, 2, 0, 3, 4, 5
    return {
        "nested_pruned": b"\x03" + o(enter, b"a") + o(enter, b"a/b") + o(leave, b"a/b") + o(enter, b"a/c") +
        o(regular, b"a/c/f", data=b"x") + o(leave, b"a/c") + o(leave, b"a"),
        "exit_out_of_order": b"\x03" + o(enter, b"a") + o(enter, b"a/b") + o(leave, b"a"),
        "links_out": b"\x01" + o(link, b"up", b"../outside") + o(regular, b"up/keep", data=b"gone") +
        o(link, b"abs", b"/tmp") + o(enter, b"abs/x") + o(link, b"up/l", b"x"),
        "safe_links": b"\x05" + o(link, b"d/l", b"../../outside/keep") + o(link, b"in", b"d") +
        o(regular, b"in/f", data=b"y"),
        "specials": b"\x09" + o(special, b"p", mode=0o10644) + o(regular, b"p", data=b"z") +
        o(special, b"s", mode=0o140755) + o(special, b"bad", mode=0o100644),
        "same_and_other_link": b"\x01" + o(link, b"l", b"t1") + o(link, b"l", b"t1") + o(link, b"l", b"t2") +
        o(directory, b"l"),
        "filter_exit": b"\x11" + o(leave, b"new") + o(directory, b"..") + o(directory, b"/etc"),
    }


def ipc_element_corpus():
    """Every request and response of the local IPC protocol with every field
    filled, a run of fresh ones, and the malformed forms a hostile client
    sends, all made by the independent codec."""
    seeds = {}
    for kind, name in ipcpattern.all_messages():
        seeds["%s_%s" % (name, kind)] = ipcwire.encode_message(ipcpattern.pattern_message(kind, name))
    seeds["fresh_run"] = b"".join(ipcwire.encode_message(ipcwire.fresh_message(kind, name))
                                  for kind, name in ipcpattern.all_messages())
    created = ipcwire.fresh_message("request", "term_create")
    created["fields"]["application_name"].update(unset=0, value="abc")
    text = ipcwire.encode_message(created)
    abc = bytes.fromhex("FE 80 04 00 61 62 63 00 FE 90 04 00")
    seeds["footer_longer_than_header"] = text.replace(abc, bytes.fromhex("FE 80 04 00 61 62 63 00 FE 90 05 00"))
    seeds["text_without_terminator"] = text.replace(abc, bytes.fromhex("FE 80 03 00 61 62 63 FE 90 03 00"))
    oversized = ipcwire.fresh_message("request", "operation_create_remove")
    oversized["fields"]["targets"]["value"] = {"count": 0, "capacity": 0xFFFFFFFF, "items": []}
    seeds["capacity_2_32"] = ipcwire.encode_message(oversized)
    seeds["data_element"] = bytes.fromhex("03 40 E2 80 00 00 E2 90")
    return seeds


def engine_dispatch_corpus():
    """What the engine sends its client: answers to commands nobody is
    waiting for, questions, the terminal's notifications (a 32-bit code, then
    its values) and data of operations nobody knows."""
    def message(kind, name, seq, term_id=1, **values):
        m = ipcwire.fresh_message(kind, name)
        m["head"].update(seq=seq, term_id=term_id)
        for field, value in values.items():
            m["fields"][field].update(unset=0, value=value)
        return ipcwire.encode_message(m)

    def value(type_name, v, term_id=1, operation_id=0):
        arg = ipcwire.fresh_arg(type_name)
        arg.update(term_id=term_id, operation_id=operation_id, unset=0, value=v)
        return ipcwire.encode_data(type_name, arg)

    connected = value("Uint32", 0x03040000) + value("NTS", "127.0.0.1") + value("Uint16", 0) + \
        value("Uint32", 7) + value("NTS", "TLS_AES_256_GCM_SHA384") + value("NTS", "cipher")
    negotiated = value("Uint32", 0x03080000) + value("Uint16", 0) + value("NTS", "AES256/GCM") + \
        value("NTS", "SHA256:x") + value("NTS", "RSA 2048")
    authenticated = value("Uint32", 0x13800000) + value("Uint32", 0x13400000) + value("Uint16", 0) + value("NTS", "me")
    return {
        "questions": message("request", "term_confirm_user", 1, hostname="h") +
        message("request", "term_confirm_passphrase", 2, hostname="h", username="u", prompt_message="Password:") +
        message("request", "term_confirm_known_host", 3, hostname="[h]:2222", finger_print_alg="SHA256",
                finger_print="AbCd", new_unknown_host_key=1),
        "notifications": connected + negotiated + authenticated,
        "notification_cut": connected[:-9] + negotiated,
        "unasked_answers": message("response", "term_create", 7) + message("response", "term_is_working", 9),
        "statistics": value("Uint32", 0x06080000) + value("Uint64", 10) + value("Uint64", 2 ** 63) +
        value("NTS", "stat.1.mixed.log"),
        "unknown_operation_data": value("Uint32", 0x06000000, operation_id=5) + value("NTS", "x", operation_id=5),
        "other_terminal": value("Uint32", 0x03040000, term_id=3) + value("NTS", "h", term_id=3),
        "not_a_message": b"\x03\x40\xff\xff\xff\xff",
    }


def receiver_dispatch_corpus():
    """What a client sends the engine after process-begin: terminal requests
    for terminals that exist and that do not, answers nothing asked for,
    operation requests, and the hostile forms."""
    def request(name, seq, term_id=0, operation_id=0, **values):
        m = ipcwire.fresh_message("request", name)
        m["head"].update(seq=seq, term_id=term_id)
        if "operation_id" in m["head"]:
            m["head"]["operation_id"] = operation_id
        for field, value in values.items():
            m["fields"][field].update(unset=0, value=value)
        return ipcwire.encode_message(m)

    def answer(name, seq, term_id, **values):
        m = ipcwire.fresh_message("response", name)
        m["head"].update(seq=seq, term_id=term_id)
        for field, value in values.items():
            m["fields"][field].update(unset=0, value=value)
        return ipcwire.encode_message(m)

    lifecycle = (request("term_create", 1, application_name="fuzz") + request("term_is_working", 2, term_id=1) +
                 request("term_connect_is_working", 3, term_id=1) + request("term_connect_get_result", 4, term_id=1) +
                 request("term_modify_bwlimit", 5, term_id=1, send_limit=1000) +
                 request("term_abort", 6, term_id=1, reason=1) + request("term_on_abort", 7, term_id=1) +
                 request("term_close", 8, term_id=1))
    seeds = {
        "lifecycle": lifecycle,
        "release_then_close": request("term_create", 1) + request("term_release", 2, term_id=1) +
        request("term_close", 3, term_id=1),
        "unknown_terminal": request("term_is_working", 1, term_id=9) + request("term_abort", 2, term_id=9, reason=3) +
        request("term_close", 3, term_id=9),
        "answers_unasked": request("term_create", 1) +
        answer("term_confirm_user", 5, 1, username="u") + answer("term_confirm_passphrase", 6, 1, passphrase="p") +
        answer("term_confirm_known_host", 7, 1, accepted=1) + answer("term_confirm_user", 8, 1) +
        answer("term_confirm_user", 9, 1, username="x" * 2048) + request("term_close", 2, term_id=1),
        "operations_unknown": request("term_create", 1) + request("operation_start", 2, term_id=1, operation_id=1) +
        request("operation_is_working", 3, term_id=1, operation_id=1) +
        request("operation_release", 4, term_id=1, operation_id=1) +
        request("operation_create_mkd", 5, term_id=1) + request("term_close", 6, term_id=1),
        "process_end_in_loop": request("proc_end", 1),
        "data_element": bytes.fromhex("03 40 E2 80 00 00 E2 90"),
    }
    return seeds


def obscurer_corpus():
    """The site-password obscurer's blocks, each after its 8-byte key (least significant byte first)."""
    sys.path.insert(0, os.path.join(os.path.dirname(CORPUS), "..", "client", "shell", "tests"))
    import simplecrypt_reference as ref
    key = 0x4B9D2E71A3C5F608  # the site-password key
    head = struct.pack("<Q", key)
    seeds = {
        "empty_password": head + ref.encode(key, 0x42, 0, 1, b""),
        "short_password": head + ref.encode(key, 0x17, 0, 1, b"hunter2"),
        "compressed": head + ref.encode(key, 0x00, 0, 1, b"a" * 300),
        "always_compressed": head + ref.encode(key, 0xFF, 1, 1, "pässwörd".encode()),
        "sha1": head + ref.encode(key, 0x5A, 2, 2, b"digest protected"),
        "unprotected": head + ref.encode(key, 0x01, 2, 0, b"plain"),
        "base64_text": head + base64.b64encode(ref.encode(key, 0x42, 0, 1, b"as stored")),
        "other_version": head + b"\x02\x02" + ref.encode(key, 0x42, 0, 1, b"x")[2:],
        "two_bytes": head + b"\x03\x02",
    }
    # A compressed payload that states four gigabytes for a few bytes of
    # stream, with a checksum that holds.
    payload = b"\xff\xff\xff\xff" + zlib.compress(b"x", 9)
    body = bytes([0x42]) + struct.pack(">H", ref.crc16_x25(payload)) + payload
    seeds["huge_stated_length"] = head + b"\x03\x03" + ref.scramble(body, key)
    return seeds


def main():
    corpora = text_corpora()
    corpora["receiver_dispatch"] = receiver_dispatch_corpus()
    corpora["kob_engine_dispatch"] = engine_dispatch_corpus()
    corpora["ipc_element"] = ipc_element_corpus()
    corpora["protected_key_unwrap"] = protected_key_corpus()
    corpora["known_hosts"] = known_hosts_corpus()
    corpora["ws_data_phase"] = ws_data_phase_corpus()
    corpora["kob_drag_payload"] = drag_payload_corpus()
    corpora["kelv_receive"] = kelv_receive_corpus()
    corpora["kelv_loss_lists"] = kelv_loss_lists_corpus()
    corpora["cipher_decrypt"] = cipher_corpus()
    corpora["endpoint_receive"] = endpoint_receive_corpus()
    corpora["session_receive"] = session_receive_corpus()
    corpora["accepting_handshake"] = accepting_handshake_corpus()
    corpora["bonding_receive"] = bonding_receive_corpus()
    corpora["compressed"] = compressed_corpus()
    corpora["secure"] = secure_corpus()
    corpora["inflate"] = inflate_corpus()
    corpora["logstate_import"] = logstate_corpus()
    corpora["message_header"] = message_header_corpus()
    corpora["packed_attributes"] = packed_attributes_corpus()
    corpora["welcome"] = welcome_corpus()
    corpora["hello"] = hello_corpus()
    corpora["body_chain"] = body_chain_corpus()
    corpora["request"] = request_corpus()
    corpora["response"] = response_corpus()
    corpora["transfer_request"] = transfer_request_corpus()
    corpora["chattr_request"] = chattr_request_corpus()
    corpora["remove_request"] = remove_request_corpus()
    corpora["mkd_request"] = mkd_request_corpus()
    corpora["listraw_request"] = listraw_request_corpus()
    corpora["rop_request"] = rop_request_corpus()
    corpora["working_directory_request"] = working_directory_request_corpus()
    corpora.update(file_message_corpora())
    corpora["file_offer"] = file_offer_corpus()
    corpora["receiving_adapter"] = receiving_adapter_corpus(corpora)
    corpora["auth_token"] = auth_token_corpus()
    corpora["client_challenge"] = client_challenge_corpus()
    corpora["client_handshake"] = client_handshake_corpus()
    corpora["protected_string"] = protected_string_corpus()
    corpora["result_record"] = result_record_corpus()
    corpora["files_from"] = files_from_corpus()
    corpora["delayed_delete_list"] = delayed_delete_list_corpus()
    corpora["received_chunks"] = received_chunks_corpus()
    corpora["operation_chunks"] = operation_chunks_corpus()
    corpora["kob_obscurer_decode"] = obscurer_corpus()
    for corpus, seeds in key_corpora().items():
        corpora.setdefault(corpus, {}).update(seeds)
    # The key and X.509 file readers take the same texts as the credentials.
    corpora["key_file_reader"] = dict(corpora["text_credential"])
    putty = corpora["text_credential"]["putty2.ppk"]
    mac = putty.index(b"Private-MAC: ") + 13
    corpora["key_file_reader"]["putty_bad_mac_then_key"] = (  # a block refused while read, then a key
        putty[:mac] + (b"1" if putty[mac:mac + 1] == b"0" else b"0") + putty[mac + 1:] +
        corpora["text_credential"]["one_line_ed25519.pub"])
    corpora["key_file_reader"]["crl_then_key.pem"] = (pem("X509 CRL", corpora["x509_crl"]["plain_v1.der"]) +
                                                     corpora["text_credential"]["ec_traditional.pem"])
    for corpus, seeds in sorted(corpora.items()):
        folder = os.path.join(CORPUS, corpus)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for seed, data in seeds.items():
            with open(os.path.join(folder, seed), "wb") as f:
                f.write(data)
    print("wrote %d seeds in %d corpora" % (sum(len(s) for s in corpora.values()), len(corpora)))


if __name__ == "__main__":
    sys.exit(main())
