#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"

namespace sefo::security::cert {

// The moment checked lies before the certificate's validity period.
class SefoCertificateNotYetValidException
    : public sefo::_rt::SefoExceptionOn<SefoCertificateNotYetValidException, SefoCertificateException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::cert::SefoCertificateNotYetValidException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace sefo::security::cert
