#pragma once

#include "sefo/security/cert/path-validation/SefoCertPathChecker.h"

namespace sefo::security::cert {

// A path checker that a caller adds to the PKIX parameters; the parameters
// and the validator keep their own copies of it.
class SefoPKIXCertPathChecker : public SefoCertPathChecker {
public:
    SefoPKIXCertPathChecker() = default;
    ~SefoPKIXCertPathChecker() override;

    // A new checker equal to this one, owned by the caller.
    virtual SefoPKIXCertPathChecker* createClone() const = 0;

protected:
    SefoPKIXCertPathChecker(const SefoPKIXCertPathChecker&) = default;
    SefoPKIXCertPathChecker& operator=(const SefoPKIXCertPathChecker&) = default;
};

}  // namespace sefo::security::cert
