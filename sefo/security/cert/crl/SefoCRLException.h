#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::cert {

// A certificate revocation list that cannot be created.
class SefoCRLException
    : public sefo::_rt::SefoExceptionOn<SefoCRLException, sefo::security::SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::cert::SefoCRLException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security::cert
