#pragma once

#include <ctime>
#include <memory>

#include "sefo/security/cert/path-validation/SefoCertPathChecker.h"

namespace sefo::security::cert {
class SefoCertPath;
class SefoCertStore;
class SefoPKIXParameters;
class SefoX509CRL;
class SefoX509Certificate;
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

class SefoOCSPValidator;

// Refuses revoked certificates of a path: first by the CRLs of the caller's
// certificate stores, then, unless the parameters switch it off, by the OCSP
// responders a certificate names.
// A CRL counts only when it comes from the certificate's issuer, is signed by
// the issuer's key and is current at the validation date.
class SefoRevocationChecker : public sefo::security::cert::SefoCertPathChecker {
public:
    static SefoRevocationChecker* createInstance(const sefo::security::cert::SefoCertPath& path,
                                                 const sefo::security::cert::SefoPKIXParameters& parameters);

    SefoRevocationChecker(const sefo::security::cert::SefoCertPath& path,
                          const sefo::security::cert::SefoPKIXParameters& parameters);
    SefoRevocationChecker(const SefoRevocationChecker&) = delete;
    SefoRevocationChecker& operator=(const SefoRevocationChecker&) = delete;
    ~SefoRevocationChecker() override;

    void check(const sefo::security::cert::SefoCertificate& certificate) override;
    void init(bool forward) override;
    bool isForwardCheckingSupported() const override { return false; }

private:
    bool _crlApplies(const sefo::security::cert::SefoX509CRL& crl,
                     const sefo::security::cert::SefoX509Certificate& certificate) const;

    std::unique_ptr<sefo::security::cert::SefoCertPath> _path;
    std::unique_ptr<sefo::security::cert::SefoPKIXParameters> _parameters;
    std::unique_ptr<sefo::security::cert::SefoCertStore> _store;
    std::unique_ptr<SefoOCSPValidator> _ocsp;
    struct tm _date {};
    // The certificate checked last; it issued the next one.
    std::unique_ptr<sefo::security::cert::SefoCertificate> _previous;
};

}  // namespace sefo::security::_pki
