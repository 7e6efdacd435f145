#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/rt/SefoException.h"

namespace sefo::security {

// Root of the expected security failures; callers tell them apart by class.
class SefoGeneralSecurityException
    : public sefo::_rt::SefoExceptionOn<SefoGeneralSecurityException, sefo::_rt::SefoException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoGeneralSecurityException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security
