#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// A key of the wrong kind, curve, size or encoding for the operation.
class SefoInvalidKeyException
    : public sefo::_rt::SefoExceptionOn<SefoInvalidKeyException, SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoInvalidKeyException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security
