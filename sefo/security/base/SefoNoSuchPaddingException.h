#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::crypto {

// A padding name or scheme that no block filter implements.
class SefoNoSuchPaddingException
    : public sefo::_rt::SefoExceptionOn<SefoNoSuchPaddingException, sefo::security::SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::crypto::SefoNoSuchPaddingException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::crypto
