#pragma once

#include "sefo/crypto/SefoCipherHardwareAvailability.h"

namespace sefo::crypto::_filter {

// The hardware record filled from the running processor.
class SefoStreamTransformationHardwareAvailability : public sefo::crypto::SefoCipherHardwareAvailability {
public:
    using SefoCipherHardwareAvailability::SefoCipherHardwareAvailability;
    ~SefoStreamTransformationHardwareAvailability() override = default;

    // A new record owned by the caller.
    static SefoStreamTransformationHardwareAvailability* createInstance();
};

}  // namespace sefo::crypto::_filter
