// The display names of SefoPKIUtility: an X.509 certificate's subject and an
// X.509 CRL's issuer.
#include <strings.h>

#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/cert/crl/SefoX509CRL.h"
#include "sefo/security/cert/names/SefoX500Principal.h"

namespace sefo::security::_pki {

// Answers only when both the class and the reported type say X.509; the type is compared without
// regard to case, so "x.509" passes too. Another kind of certificate gives an empty string, not an
// exception.
std::string SefoPKIUtility::getSubjectName(const sefo::security::cert::SefoCertificate& certificate) {
    const auto* x509 = dynamic_cast<const sefo::security::cert::SefoX509Certificate*>(&certificate);
    if (x509 == nullptr || strcasecmp(certificate.getType().c_str(), "X.509") != 0) {
        return std::string();
    }
    return x509->getSubjectX500Principal().getName();
}

// Applies the same two-part test to a CRL, so callers must be ready for an empty result here too.
std::string SefoPKIUtility::getIssuerName(const sefo::security::cert::SefoCRL& crl) {
    const auto* x509 = dynamic_cast<const sefo::security::cert::SefoX509CRL*>(&crl);
    if (x509 == nullptr || strcasecmp(crl.getType().c_str(), "X.509") != 0) {
        return std::string();
    }
    return x509->getIssuerX500Principal().getName();
}

}  // namespace sefo::security::_pki
