#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/spec/SefoEncodedKeySpec.h"

namespace sefo::security::spec {

// An SSH public-key blob (format "RFC#4253").
class SefoRFC4253EncodedKeySpec : public SefoEncodedKeySpec {
public:
    SefoRFC4253EncodedKeySpec() noexcept;
    SefoRFC4253EncodedKeySpec(const void* bytes, size_t length, const std::string& algorithm);
    SefoRFC4253EncodedKeySpec(const SefoRFC4253EncodedKeySpec& other);
    ~SefoRFC4253EncodedKeySpec() override;

    SefoRFC4253EncodedKeySpec& operator=(const SefoRFC4253EncodedKeySpec& other);

    SefoRFC4253EncodedKeySpec* createClone() const override;

    // A specification of the blob unchanged, with an empty algorithm name;
    // owned by the caller.
    static SefoRFC4253EncodedKeySpec* createInstanceFromRFC4253PublicKeyInfo(const void* blob, size_t length);
};

}  // namespace sefo::security::spec
