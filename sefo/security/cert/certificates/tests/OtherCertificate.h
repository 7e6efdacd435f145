#pragma once
// A certificate of a type other than X.509 (the caller names it), for the
// type rules of paths and selectors. It holds no key and encodes to nothing.
#include <string>
#include <utility>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace certtest {

class OtherCertificate : public sefo::security::cert::SefoCertificate {
public:
    explicit OtherCertificate(std::string type) : SefoCertificate(std::move(type)) {}
    SefoCertificate* createClone() const override { return new OtherCertificate(getType()); }
    bool equals(const SefoCertificate& other) override { return &other == this; }
    size_t getEncoded(void*, size_t) const override { return 0; }
    const sefo::security::key::SefoPublicKey& getPublicKey() const override {
        throw sefo::_rt::SefoIllegalStateException("test", __LINE__);
    }
    void verify(const sefo::security::key::SefoPublicKey&) const override {}
};

}  // namespace certtest
