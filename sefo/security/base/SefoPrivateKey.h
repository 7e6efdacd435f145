#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoKey.h"

namespace sefo::security::key {

// A private key; its encoding is a DER PKCS#8 PrivateKeyInfo.
class SefoPrivateKey : public SefoKey {
public:
    SefoPrivateKey() noexcept;
    SefoPrivateKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm);
    SefoPrivateKey(const SefoPrivateKey& other);
    ~SefoPrivateKey() override;

    SefoPrivateKey& operator=(const SefoPrivateKey& other);

    SefoPrivateKey* createClone() const override;
};

}  // namespace sefo::security::key
