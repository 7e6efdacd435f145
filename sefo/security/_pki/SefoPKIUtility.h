#pragma once

#include <string>

namespace sefo::security::_pki {

// Static PKI helpers: key-algorithm name tests.
class SefoPKIUtility {
public:
    virtual ~SefoPKIUtility();

    // True when the whole name equals "RSA", "EC" or "EdDSA" respectively,
    // ignoring ASCII letter case. Never throw.
    static bool isRSAKeyAlg(const std::string& name) noexcept;
    static bool isECKeyAlg(const std::string& name) noexcept;
    static bool isEdDSAKeyAlg(const std::string& name) noexcept;
};

}  // namespace sefo::security::_pki
