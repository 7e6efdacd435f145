#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoKey.h"

namespace sefo::crypto::key {

// The key of every symmetric operation: raw key bytes (format "RAW") with
// an algorithm name, which is kept as given and not checked.
class SefoSecretKey : public sefo::security::key::SefoKey {
public:
    SefoSecretKey() noexcept;
    SefoSecretKey(const void* bytes, size_t length, const std::string& algorithm);
    SefoSecretKey(const SefoSecretKey& other);
    ~SefoSecretKey() override;

    SefoSecretKey& operator=(const SefoSecretKey& other);

    SefoSecretKey* createClone() const override;

protected:
    // The class has no fields of its own: both defer to the key's.
    void _copyInDeep(const SefoSecretKey& other);
    void _destruct() noexcept;
};

}  // namespace sefo::crypto::key
