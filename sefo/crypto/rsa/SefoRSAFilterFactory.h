#pragma once

#include <string>

#include "sefo/crypto/SefoStreamTransformationFilter.h"

namespace sefo::crypto::_filter {

// Builds the RSA PKCS#1 v1.5 filter: mode "ECB", padding "PKCS1Padding".
class SefoRSAFilterFactory {
public:
    SefoRSAFilterFactory() = default;
    virtual ~SefoRSAFilterFactory() = default;

    static SefoStreamTransformationFilter* make(const std::string& mode, const std::string& padding);
};

}  // namespace sefo::crypto::_filter
