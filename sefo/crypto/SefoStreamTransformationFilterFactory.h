#pragma once

#include <string>

#include "sefo/crypto/SefoStreamTransformationFilter.h"

namespace sefo::crypto::_filter {

// Picks the filter of an algorithm name ("AES", "RSA", "DESede", "DES",
// "Blowfish", any letter case) and hands mode and padding to its factory.
class SefoStreamTransformationFilterFactory {
public:
    SefoStreamTransformationFilterFactory() = default;
    virtual ~SefoStreamTransformationFilterFactory() = default;

    // A new filter owned by the caller; an unknown algorithm throws SefoNoSuchAlgorithmException.
    static SefoStreamTransformationFilter* make(const std::string& algorithm, const std::string& mode,
                                                const std::string& padding);
};

}  // namespace sefo::crypto::_filter
