#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "sefo/security/cert/path-validation/SefoCertPathValidatorSpiImpl.h"

namespace sefo::security::cert {
class SefoCertificate;
class SefoPKIXParameters;
class SefoTrustAnchor;
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

// Validates a path, target first, against each trust anchor of PKIX
// parameters in turn, running the base checker, the revocation checker when
// revocation is on, and the caller's checkers over every certificate.
class SefoCertPathValidatorImpl : public SefoCertPathValidatorSpiImpl {
public:
    static SefoCertPathValidatorImpl* createInstance(const std::string& algorithm);

    explicit SefoCertPathValidatorImpl(const std::string& algorithm) : SefoCertPathValidatorSpiImpl(algorithm) {}
    ~SefoCertPathValidatorImpl() override;

    sefo::security::cert::SefoCertPathValidatorResult* createValidate(
        const sefo::security::cert::SefoCertPath& path,
        const sefo::security::cert::SefoCertPathParameters& parameters) const override;

private:
    sefo::security::cert::SefoCertPathValidatorResult* _attempt(
        const sefo::security::cert::SefoTrustAnchor& anchor, const sefo::security::cert::SefoCertPath& path,
        const sefo::security::cert::SefoPKIXParameters& parameters,
        const std::vector<const sefo::security::cert::SefoCertificate*>& working) const;
};

}  // namespace sefo::security::_pki
