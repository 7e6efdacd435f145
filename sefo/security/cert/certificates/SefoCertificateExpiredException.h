#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"

namespace sefo::security::cert {

// The moment checked lies after the certificate's validity period.
class SefoCertificateExpiredException
    : public sefo::_rt::SefoExceptionOn<SefoCertificateExpiredException, SefoCertificateException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::cert::SefoCertificateExpiredException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security::cert
