#pragma once

#include <string>

#include "sefo/crypto/SefoStreamTransformationFilter.h"

namespace sefo::crypto::_filter {

// Builds the DES filter of a mode name (ECB, CBC, CTR, any letter case).
class SefoDESFilterFactory {
public:
    SefoDESFilterFactory() = default;
    virtual ~SefoDESFilterFactory() = default;

    // A new filter owned by the caller; an unknown mode throws SefoNoSuchAlgorithmException.
    static SefoStreamTransformationFilter* make(const std::string& mode, const std::string& padding);
};

}  // namespace sefo::crypto::_filter
