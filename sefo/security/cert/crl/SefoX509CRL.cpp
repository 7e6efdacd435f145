#include "sefo/security/cert/crl/SefoX509CRL.h"

#include "sefo/rt/string.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"

namespace sefo::security::cert {

SefoX509CRL::~SefoX509CRL() = default;

bool SefoX509CRL::isRevoked(const SefoCertificate& certificate) const {
    if (sefo::_rt::tcscasecmp(certificate.getType().c_str(), "X.509") != 0) {
        return false;
    }
    const auto* x509 = dynamic_cast<const SefoX509Certificate*>(&certificate);
    if (x509 == nullptr) {
        return false;
    }
    return hasRevokedCertificate(*x509);
}

bool SefoX509CRL::hasRevokedCertificate(const SefoX509Certificate& certificate) const {
    return hasRevokedCertificateBySerialNumber(certificate.getSerialNumber());
}

const SefoX509CRLEntry& SefoX509CRL::getRevokedCertificate(const SefoX509Certificate& certificate) const {
    return getRevokedCertificateBySerialNumber(certificate.getSerialNumber());
}

}  // namespace sefo::security::cert
