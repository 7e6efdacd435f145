#!/bin/bash
# Remakes the key and certificate texts that the tests of this layer embed,
# prints each as the test holds it, and checks that the embedded one has the
# same form. Keys are random, so a new text differs from the embedded one
# except where noted. The encrypted block of SefoOpenSSLDERConverterPEM_test.cpp
# has its own script, make-lucky-padding-block.py, which this one runs to check it.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "make-fixtures.sh: $*" >&2; exit 1; }
embedded() { grep -o "$2" "$here/../$1" | head -n 1 | tr -d '"'; }  # a test named from the layer's folder
bodyLine() { sed -n 2p; }  # first base64 line of a PEM block

# ed25519_blob: an Ed25519 public key blob as ssh-keygen writes it in a .pub line.
ssh-keygen -q -t ed25519 -N '' -C '' -f "$work/ed"
made=$(cut -d' ' -f2 "$work/ed.pub")
echo "// SefoRawSSH2PublicKey_test.cpp (ed25519_blob)"
echo "const std::string edBlob = \"$made\";"
for blob in "$made" "$(embedded public-keys/tests/SefoRawSSH2PublicKey_test.cpp 'edBlob = "[^"]*"' | cut -d' ' -f3)"; do
    echo "ssh-ed25519 $blob" > "$work/check.pub"
    ssh-keygen -l -f "$work/check.pub" | grep -q '^256 SHA256:.* (ED25519)$' || fail "ed25519_blob is no Ed25519 key: $blob"
done

# rsa2048_spki_line: the start of the first body line of an RSA-2048 public key.
# These bytes are the same for every 2048-bit key, so the embedded ones must match.
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$work/rsa.pem" 2> /dev/null
line=$(openssl pkey -in "$work/rsa.pem" -pubout | bodyLine)
echo "// SefoPKIRawCredential_test.cpp and SefoPKITextEncodedCredential_test.cpp (rsa2048_spki_line)"
echo "\"${line:0:44}\""
echo "\"${line:0:32}\""
[ "$(embedded credentials/tests/SefoPKIRawCredential_test.cpp '"MIIBIjAN[^"]*"')" = "${line:0:44}" ] || fail "rsa2048_spki_line differs"
[ "$(embedded credentials/tests/SefoPKITextEncodedCredential_test.cpp '"MIIBIjAN[^"]*"')" = "${line:0:32}" ] || fail "rsa2048_spki_line differs"

# certificate_line: the start of the first body line of a self-signed P-256
# certificate: SEQUENCE, SEQUENCE (the signed part), version 3, 20-byte serial.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/ec.pem" \
    -subj /CN=leaf -days 1 -out "$work/cert.pem" 2> /dev/null
made=$(bodyLine < "$work/cert.pem" | cut -c1-21)
echo "// SefoRawCertificateHolders_test.cpp (certificate_line)"
echo "\"$made\""
for start in "$made" "$(embedded certificate-holders/tests/SefoRawCertificateHolders_test.cpp '"MII[^"]*"')"; do
    echo -n "${start:0:20}" | base64 -d | xxd -p | grep -qE '^3082....3082....a0030201020214$' \
        || fail "certificate_line is no certificate start: $start"
done

"$here/make-lucky-padding-block.py" > /dev/null || fail "the lucky padding block does not check"
