#pragma once

#include <memory>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"

namespace sefo::security::cert {

// A copy of an X.509 certificate that the selectors own. A clone that is not
// an X.509 certificate is an internal error, raised as
// SefoIllegalStateException under the caller's class name and line.
inline std::unique_ptr<SefoX509Certificate> cloneCertificate(const SefoX509Certificate& certificate, const char* clazz,
                                                             int line) {
    std::unique_ptr<SefoCertificate> copy(certificate.createClone());
    auto* x509 = dynamic_cast<SefoX509Certificate*>(copy.get());
    if (x509 == nullptr) {
        _SEFOLogUnexpected(clazz, 0, line, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(clazz, line);
    }
    copy.release();
    return std::unique_ptr<SefoX509Certificate>(x509);
}

}  // namespace sefo::security::cert
