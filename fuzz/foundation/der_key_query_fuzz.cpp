// Asks the DER converter every key question about outside bytes read as a
// certificate, a PKCS#8 private key and a SubjectPublicKeyInfo, reads them as
// a DER X.500 name, and writes them back as PEM of each DER kind. Unreadable
// bytes must end in an engine exception, never a crash or an over-read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
            converter->getKeyAlgorithm(type, data, size);
            converter->hasKeyAsAlgorithm(type, data, size, 2);
        } catch (const sefo::_rt::SefoException&) {}
        try {
            converter->getECurveSize(type, data, size);
        } catch (const sefo::_rt::SefoException&) {}
        try {
            converter->getECDSAMaximumDigestSize(type, data, size);
        } catch (const sefo::_rt::SefoException&) {}
        try {
            converter->getRSASignatureSize(type, data, size);
        } catch (const sefo::_rt::SefoException&) {}
    }
    try {
        converter->getX500Name(data, size);
    } catch (const sefo::_rt::SefoException&) {}
    for (int type : {1, 2, 3, 4, 6, 7}) {
        try {
            size_t length = 0;
            std::free(converter->createEncodedAsPEM(type, data, size, &length));
        } catch (const sefo::_rt::SefoException&) {}
    }
    try {
        size_t length = 0;
        std::free(converter->createRFC4253EncodedAsText(8, data, size, &length));
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
