#pragma once

namespace sefo::crypto::_filter {

// The cipher library's view of the running processor.
class SefoStreamTransformationHardwareUtility {
public:
    virtual ~SefoStreamTransformationHardwareUtility() = default;

    static bool isOnIntel();
    static bool isOnARM();
    static bool hasIntel_AES_NI();
    static bool hasARM_AES();
    static bool hasARM_SHA1();
    static bool hasARM_SHA2();
    static bool hasARM_SHA3();
    static bool hasARM_SHA512();
};

}  // namespace sefo::crypto::_filter
