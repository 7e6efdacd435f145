#pragma once

#include <string>

namespace sefo::security::cert {
class SefoCertificate;
}

namespace _zyr::auth::token {

// Judges a certificate that a public-key response carries: its path to the
// verifying side's configured trust anchors, its dates, its subject against
// the name expected for the user and, when asked, its revocation. The
// verifying back end hands one to the token; without one no certificate is
// trusted.
class ZyrsaCertificateValidator {
public:
    virtual ~ZyrsaCertificateValidator() = default;
    virtual bool validate(const sefo::security::cert::SefoCertificate& certificate,
                          const std::string& expectedCommonName, bool revocationChecking) = 0;
};

}  // namespace _zyr::auth::token
