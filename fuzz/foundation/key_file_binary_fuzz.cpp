// Treats outside bytes as the decoded body of an OpenSSH private key and as
// the two blobs of a PuTTY key file, armours them and reads them, so that
// the binary parsers are reached directly instead of through random base64.
// Malformed bytes must end in an engine exception, never a crash, a hang or
// an over-read. No passphrase is given, so no key derivation runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <openssl/evp.h>

#include "sefo/rt/SefoException.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"

using sefo::security::_pki::SefoPKIRawCredential;

namespace {

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

void read(const std::string& text, int mode) {
    try {
        std::unique_ptr<SefoPKIRawCredential> raw(SefoPKIRawCredential::createByTextEncoded(text, "", "", mode));
    } catch (const sefo::_rt::SefoException&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string openssh =
        "-----BEGIN OPENSSH PRIVATE KEY-----\n" + base64(bytes) + "\n-----END OPENSSH PRIVATE KEY-----\n";
    read(openssh, 0);
    read(openssh, 1);

    // First half the public blob, second half the private blob of an
    // unencrypted PuTTY file (the MAC check fails after the parse of the
    // public blob, or the private blob parse runs when it matches by chance).
    const std::string pub = base64(bytes.substr(0, size / 2));
    const std::string priv = base64(bytes.substr(size / 2));
    for (const char* type : {"ssh-ed25519", "ssh-rsa", "ecdsa-sha2-nistp256"}) {
        const std::string putty = std::string("PuTTY-User-Key-File-2: ") + type +
                                  "\nEncryption: none\nComment: c\nPublic-Lines: 1\n" + pub + "\nPrivate-Lines: 1\n" +
                                  priv + "\nPrivate-MAC: 00000000\n";
        read(putty, 0);
    }
    return 0;
}
