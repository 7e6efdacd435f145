// Asks the DER converter for the curve and field of outside bytes read as a
// certificate, a PKCS#8 private key and a SubjectPublicKeyInfo. Unreadable
// bytes must end in an engine exception, never a crash or an over-read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sefo/rt/SefoException.h"
#include "sefo/security/_pki/SefoDERConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
        sefo::security::_pki::SefoDERConverter::createInstance());
    for (int type = 1; type <= 3; ++type) {
        try {
            converter->getECurveName(type, data, size);
            converter->hasECOverPrimeField(type, data, size);
            converter->hasECOverBinaryField(type, data, size);
        } catch (const sefo::_rt::SefoException&) {
        }
    }
    return 0;
}
