// Reads outside text as every PEM and SSH key kind the DER converter takes,
// with and without a passphrase, and as the source of an RFC 4253 blob.
// Malformed text must end in an engine exception, never a crash, a hang,
// a terminal prompt or an over-read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "sefo/rt/SefoException.h"
#include "sefo/security/_pki/SefoDERConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
        sefo::security::_pki::SefoDERConverter::createInstance());
    const std::string passphrase = "passphrase";
    for (int type = 1; type <= 13; ++type) {
        try {
            size_t length = 0;
            std::free(converter->createEncodedFromPEM(type, data, size, &length));
        } catch (const sefo::_rt::SefoException&) {}
    }
    for (int type : {3, 8, 10, 12}) {
        try {
            size_t length = 0;
            std::free(converter->createEncodedFromPEM(type, data, size, passphrase, &length));
        } catch (const sefo::_rt::SefoException&) {}
    }
    try {
        size_t length = 0;
        std::free(converter->createRFC4253EncodedFromPEM(9, data, size, &length));
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
