// Reads outside text as a key file (in memory, as a key-resolver command's
// output arrives) and as a file of certificates and CRLs, block by block.
// Every block must be taken or refused with an engine exception, never a
// crash, a hang or an over-read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsX509File.h"
#include "fuzz/ZyrsFuzzFile.h"
#include "sefo/rt/SefoException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/cert/crl/SefoCRL.h"

namespace {

// Whether another block is there; a block that breaks off while it is read
// is dropped with an engine exception, and the reading goes on after it.
template <class Reader, class Has>
bool another(Reader& reader, Has has) {
    try {
        return (reader.*has)();
    } catch (const sefo::_rt::SefoException&) {
        return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<_zyr::security::ZyrsKeyFile> keys(_zyr::security::ZyrsKeyFile::createInstance(text));
    // Each round consumes one block.
    for (size_t round = 0; round <= size && another(*keys, &_zyr::security::ZyrsKeyFile::hasNextKey); ++round) {
        try {
            if (!keys->hasNextKey()) continue;
            keys->verifyNextKeyLoadable();
        } catch (const sefo::_rt::SefoException&) {}
        try {
            std::unique_ptr<sefo::security::key::SefoKey> key(keys->createNextKey());
        } catch (const sefo::_rt::SefoException&) {}
    }

    const zyrfuzz::MemoryFile file(data, size);
    std::unique_ptr<_zyr::security::ZyrsX509File> x509(_zyr::security::ZyrsX509File::createInstance(file.path()));
    for (size_t round = 0; round <= size && another(*x509, &_zyr::security::ZyrsX509File::hasNextX509); ++round) {
        try {
            if (!x509->hasNextX509()) continue;
            if (x509->hasNextCertificate()) {
                std::unique_ptr<sefo::security::cert::SefoCertificate> c(x509->createNextCertificate());
                continue;
            }
            if (x509->hasNextCRL()) {
                std::unique_ptr<sefo::security::cert::SefoCRL> c(x509->createNextCRL());
                continue;
            }
        } catch (const sefo::_rt::SefoException&) {}
        // Stepped over: not wanted, or it failed and stayed pending.
        try {
            std::unique_ptr<sefo::security::SefoPKITextEncodedCredential> block(x509->createNextAsPEM());
        } catch (const sefo::_rt::SefoException&) {}
    }
    return 0;
}
