#pragma once
// A principal that is only its display name, for tests that need a CA name
// without a certificate.
#include <cstring>
#include <string>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/cert/SefoX500Principal.h"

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

}  // namespace certtest
