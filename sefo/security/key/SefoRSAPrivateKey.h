#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoPrivateKey.h"

namespace sefo::security::key {

// An RSA private key; made only as a copy of another.
class SefoRSAPrivateKey : public SefoPrivateKey {
public:
    SefoRSAPrivateKey() noexcept;
    SefoRSAPrivateKey(const SefoRSAPrivateKey& other);
    ~SefoRSAPrivateKey() override;

    SefoRSAPrivateKey& operator=(const SefoRSAPrivateKey& other);

    SefoRSAPrivateKey* createClone() const override;
};

}  // namespace sefo::security::key
