#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// An algorithm name that no implementation answers.
class SefoNoSuchAlgorithmException
    : public sefo::_rt::SefoExceptionOn<SefoNoSuchAlgorithmException, SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoNoSuchAlgorithmException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security
