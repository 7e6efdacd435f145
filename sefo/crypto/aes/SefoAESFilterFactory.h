#pragma once

#include <string>

#include "sefo/crypto/SefoStreamTransformationFilter.h"

namespace sefo::crypto::_filter {

// Builds the AES filter of a mode name (ECB, CBC, CTR, GCM, any letter case).
class SefoAESFilterFactory {
public:
    SefoAESFilterFactory() = default;
    virtual ~SefoAESFilterFactory() = default;

    // A new filter owned by the caller; an unknown mode throws SefoNoSuchAlgorithmException.
    static SefoStreamTransformationFilter* make(const std::string& mode, const std::string& padding);
};

}  // namespace sefo::crypto::_filter
