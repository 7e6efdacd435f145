#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoPublicKey.h"

namespace sefo::security::key {

// An RSA public key; made only as a copy of another.
class SefoRSAPublicKey : public SefoPublicKey {
public:
    SefoRSAPublicKey() noexcept;
    SefoRSAPublicKey(const SefoRSAPublicKey& other);
    ~SefoRSAPublicKey() override;

    SefoRSAPublicKey& operator=(const SefoRSAPublicKey& other);

    SefoRSAPublicKey* createClone() const override;
};

}  // namespace sefo::security::key
