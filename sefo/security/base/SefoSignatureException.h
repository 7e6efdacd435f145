#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// Data or a signature the signature library rejects, or a short signature buffer.
class SefoSignatureException : public sefo::_rt::SefoExceptionOn<SefoSignatureException, SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoSignatureException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security
