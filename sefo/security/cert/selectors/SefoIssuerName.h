#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sefo::security::cert::_mod {

// The DER encoding of one X.500 name, an entry of the CRL selector's
// issuer-name list.
class SefoIssuerName {
public:
    // A private copy of the bytes; null or empty is refused.
    static SefoIssuerName* createInstance(const void* der, size_t length);

    virtual ~SefoIssuerName();
    virtual SefoIssuerName* createClone() const;
    // Copies the bytes; a null or short buffer raises
    // SefoInsufficientBufferException with the byte length.
    virtual size_t getName(void* buffer, size_t capacity) const;

private:
    SefoIssuerName() = default;
    SefoIssuerName(const SefoIssuerName&) = delete;
    SefoIssuerName& operator=(const SefoIssuerName&) = delete;

    std::vector<uint8_t> _bytes;
};

}  // namespace sefo::security::cert::_mod
