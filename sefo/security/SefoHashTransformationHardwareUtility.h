#pragma once

namespace sefo::security::_hash {

// Processor features for hash computation, as the cryptographic library
// detects them (once, on first use). The engine is built for x86-64 only, so
// the ARM and PowerPC queries answer false.
class SefoHashTransformationHardwareUtility {
public:
    static bool hasIntel_SHA();
    static bool hasARM_SHA1();
    static bool hasARM_SHA2();
    static bool hasPowerPC_SHA256();
    static bool hasPowerPC_SHA512();
};

}  // namespace sefo::security::_hash
