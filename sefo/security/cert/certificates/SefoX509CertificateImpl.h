#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sefo/security/cert/certificates/SefoX509Certificate.h"

namespace sefo::security::_pki {

// An X.509 certificate that holds its DER encoding and compares byte-wise.
class SefoX509CertificateImpl : public sefo::security::cert::SefoX509Certificate {
public:
    static const std::string BEGIN_CERTIFICATE_;
    static const std::string END_CERTIFICATE_;
    static const std::string BEGIN_TRUSTED_CERTIFICATE_;
    static const std::string END_TRUSTED_CERTIFICATE_;

    // Whether the text starts with the begin line, ignoring ASCII case; a
    // null text gives false.
    static bool startsCertificatePEMHeader(const char* text) noexcept;
    static bool startsTrustedCertificatePEMHeader(const char* text) noexcept;
    static bool startsAnyCertificatePEMHeader(const char* text) noexcept;

    ~SefoX509CertificateImpl() override;

    // True when the other certificate's encoding equals this one's.
    bool equals(const sefo::security::cert::SefoCertificate& other) override;
    size_t getEncoded(void* buffer, size_t capacity) const override;

protected:
    SefoX509CertificateImpl() = default;
    SefoX509CertificateImpl(const void* bytes, size_t length);
    SefoX509CertificateImpl(const SefoX509CertificateImpl&) = delete;
    SefoX509CertificateImpl& operator=(const SefoX509CertificateImpl&) = delete;

    void _load(const void* bytes, uint64_t length);
    void _store(const void* bytes, uint64_t length);
    void _destruct() noexcept;
    void _copyInDeep(const SefoX509CertificateImpl& other);

    const uint8_t* _encoded() const noexcept { return _bytes; }
    uint64_t _encodedLength() const noexcept { return _length; }

private:
    uint8_t* _bytes = nullptr;
    uint64_t _length = 0;
};

}  // namespace sefo::security::_pki
