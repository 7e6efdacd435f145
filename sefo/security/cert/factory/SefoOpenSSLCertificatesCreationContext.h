#pragma once

#include <openssl/bio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sefo/security/cert/factory/SefoCertificateFactoryCertificatesCreationContext.h"

namespace sefo::security::_pki::openssl {

class SefoOpenSSLX509Certificate;

// Reads certificates one after another from a private copy of the input:
// PEM blocks through an OpenSSL memory stream when the input begins with a
// certificate label, otherwise DER certificates back to back. The walk ends
// quietly at the first block or bytes that do not decode.
class SefoOpenSSLCertificatesCreationContext
    : public sefo::security::cert::SefoCertificateFactoryCertificatesCreationContext {
public:
    // A new context over a copy of the bytes, owned by the caller.
    static SefoOpenSSLCertificatesCreationContext* createInstance(const void* bytes, size_t length);

    SefoOpenSSLCertificatesCreationContext(const void* bytes, size_t length);
    ~SefoOpenSSLCertificatesCreationContext() override;

    bool hasNext() override;
    const sefo::security::cert::SefoX509Certificate& createNextCertificate() override;

private:
    void _decodeAhead();
    void _release() noexcept;

    BIO* _stream = nullptr;
    uint8_t* _buffer = nullptr;
    uint64_t _bufferLength = 0;
    const uint8_t* _cursor = nullptr;
    uint64_t _remaining = 0;
    std::unique_ptr<sefo::security::cert::SefoX509Certificate> _next;
    std::unique_ptr<sefo::security::cert::SefoX509Certificate> _current;
};

}  // namespace sefo::security::_pki::openssl
