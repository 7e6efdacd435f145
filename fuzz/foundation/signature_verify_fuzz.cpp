// Verifies an outside signature under an outside public key, as a peer's
// certificate and signature reach the handshake. The first byte chooses the
// scheme, the next two the key length; then come the SubjectPublicKeyInfo
// and the signature. Bad keys and signatures must end in an engine
// exception or false, never a crash or an over-read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sefo/rt/SefoException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/signature/SefoSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const char* const kSchemes[] = {"SHA256withECDSA", "SHA384withECDSA", "Ed25519", "SHA256WithRSA"};
    const unsigned selector = data[0] % 4;
    const size_t keyLength = (static_cast<size_t>(data[1]) << 8) | data[2];
    data += 3;
    size -= 3;
    if (keyLength > size) return 0;
    // Keep RSA keys small enough that one modular exponentiation stays quick.
    if (selector == 3 && keyLength > 600) return 0;
    static const char* const kAlgorithms[] = {"EC", "EC", "EdDSA", "RSA"};
    static const char kMessage[] = "fuzzed message";
    try {
        sefo::security::key::SefoPublicKey key(data, keyLength, "X.509", kAlgorithms[selector]);
        std::unique_ptr<sefo::security::SefoSignature> signature(
            sefo::security::SefoSignature::createInstance(kSchemes[selector]));
        signature->initVerify(key);
        signature->update(kMessage, sizeof kMessage - 1);
        signature->verify(data + keyLength, size - keyLength);
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
