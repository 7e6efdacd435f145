#pragma once

#include <ctime>
#include <memory>

#include "sefo/security/cert/path-validation/SefoCertPathChecker.h"

namespace sefo::security::auth::x500 {
class SefoX500Principal;
}
namespace sefo::security::key {
class SefoPublicKey;
}
namespace sefo::security::cert {
class SefoTrustAnchor;
class SefoX509Certificate;
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

// Checks each certificate of a path, from the one the trust anchor issued
// down to the target: X.509 type, name chaining, validity at the date,
// signature by the previous key, and the issuer rules of RFC 5280 (the
// previous certificate must be a CA allowed to sign certificates, within its
// path length, and no certificate may carry an unknown critical extension).
class SefoBaseCertPathChecker : public sefo::security::cert::SefoCertPathChecker {
public:
    static SefoBaseCertPathChecker* createInstance(const sefo::security::cert::SefoTrustAnchor& anchor,
                                                   const struct tm* date);

    SefoBaseCertPathChecker(const sefo::security::cert::SefoTrustAnchor& anchor, const struct tm* date);
    SefoBaseCertPathChecker(const SefoBaseCertPathChecker&) = delete;
    SefoBaseCertPathChecker& operator=(const SefoBaseCertPathChecker&) = delete;
    ~SefoBaseCertPathChecker() override;

    void check(const sefo::security::cert::SefoCertificate& certificate) override;
    void init(bool forward) override;
    bool isForwardCheckingSupported() const override { return false; }

    const sefo::security::key::SefoPublicKey& getPublicKey() const;

private:
    void _checkIssuer(const sefo::security::cert::SefoX509Certificate& issuer);

    std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> _caName;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _caKey;
    std::unique_ptr<sefo::security::auth::x500::SefoX500Principal> _workingName;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _workingKey;
    struct tm _date {};
    // The certificate checked last; it is the issuer of the next one.
    std::unique_ptr<sefo::security::cert::SefoCertificate> _previous;
    // Non-self-issued intermediates still allowed below the current issuer.
    int _maxPathLength = 0;
};

}  // namespace sefo::security::_pki
