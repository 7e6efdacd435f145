#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::cert {

// A certificate that cannot be read, built or verified.
class SefoCertificateException
    : public sefo::_rt::SefoExceptionOn<SefoCertificateException, sefo::security::SefoGeneralSecurityException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::cert::SefoCertificateException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security::cert
