#pragma once

#include "sefo/security/SefoMessageDigestHardwareAvailability.h"

namespace sefo::security::_hash {

// The hardware record filled from the library's processor-feature detection.
class SefoHashTransformationHardwareAvailability : public sefo::security::SefoMessageDigestHardwareAvailability {
public:
    SefoHashTransformationHardwareAvailability(bool intelSHA, bool armSHA1, bool armSHA2, bool powerPCSHA256,
                                               bool powerPCSHA512);
    SefoHashTransformationHardwareAvailability(const SefoHashTransformationHardwareAvailability& other);
    SefoHashTransformationHardwareAvailability& operator=(const SefoHashTransformationHardwareAvailability& other);
    ~SefoHashTransformationHardwareAvailability() override;

    // A new record, owned by the caller, with the flags of this processor.
    static SefoHashTransformationHardwareAvailability* createInstance();

protected:
    void _copyInDeep(const SefoHashTransformationHardwareAvailability& other);
    void _destruct();
};

}  // namespace sefo::security::_hash
