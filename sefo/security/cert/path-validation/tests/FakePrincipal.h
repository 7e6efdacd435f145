#pragma once
// A principal that is only its display name, and a public key that is only
// its bytes, for tests that need a CA's name and key without a certificate.
#include <cstring>
#include <string>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/names/SefoX500Principal.h"

namespace certtest {

class FakePrincipal : public sefo::security::auth::x500::SefoX500Principal {
public:
    explicit FakePrincipal(const std::string& name) : SefoX500Principal(name) {}
    SefoX500Principal* createClone() const override { return new FakePrincipal(*this); }
    size_t getEncoded(void* buffer, size_t capacity) const override {
        const std::string& n = getName();
        if (buffer == nullptr || capacity < n.size()) {
            throw sefo::_rt::SefoInsufficientBufferException("FakePrincipal", __LINE__, n.size());
        }
        std::memcpy(buffer, n.data(), n.size());
        return n.size();
    }
    bool equals(const SefoX500Principal& other) const override { return other.getName() == getName(); }
};

inline const sefo::security::key::SefoPublicKey& sampleKey() {
    static const sefo::security::key::SefoPublicKey key("\x30\x03\x02\x01\x07", 5, "X.509", "RSA");
    return key;
}

}  // namespace certtest
