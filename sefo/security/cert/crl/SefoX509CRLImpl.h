#pragma once

#include <cstddef>
#include <cstdint>

#include "sefo/security/cert/crl/SefoX509CRL.h"

namespace sefo::security::_pki {

// An X.509 CRL that keeps its DER encoding and compares by it byte-wise.
class SefoX509CRLImpl : public sefo::security::cert::SefoX509CRL {
public:
    // PEM boundary lines of a CRL.
    static constexpr const char BEGIN_CRL_[] = "-----BEGIN X509 CRL-----";
    static constexpr const char END_CRL_[] = "-----END X509 CRL-----";

    ~SefoX509CRLImpl() override;

    bool equals(const sefo::security::cert::SefoX509CRL& other) const override;
    size_t getEncoded(void* buffer, size_t capacity) const override;

protected:
    SefoX509CRLImpl() = default;
    SefoX509CRLImpl(const SefoX509CRLImpl& other);
    SefoX509CRLImpl& operator=(const SefoX509CRLImpl& other);

    const unsigned char* _encoded() const noexcept { return _der; }
    uint64_t _encodedLength() const noexcept { return _derLength; }
    void _load(const unsigned char* der, uint64_t length);
    void _store(const unsigned char* der, uint64_t length);
    void _copyInDeep(const SefoX509CRLImpl& other);
    void _destruct() noexcept;

private:
    unsigned char* _der = nullptr;
    uint64_t _derLength = 0;
};

}  // namespace sefo::security::_pki
