#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// A digest that cannot be delivered into the caller's buffer.
class SefoDigestException : public sefo::_rt::SefoExceptionOn<SefoDigestException, SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoDigestException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security
