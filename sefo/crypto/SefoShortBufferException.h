#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::crypto {

// An output buffer of a cipher or MAC that is shorter than its result.
class SefoShortBufferException
    : public sefo::_rt::SefoExceptionOn<SefoShortBufferException, sefo::security::SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::crypto::SefoShortBufferException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::crypto
