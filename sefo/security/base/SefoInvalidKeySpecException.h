#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::keyspec {

// An encoded key that does not fit the key asked of it.
class SefoInvalidKeySpecException
    : public sefo::_rt::SefoExceptionOn<SefoInvalidKeySpecException, sefo::security::SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoInvalidKeySpecException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security::keyspec
