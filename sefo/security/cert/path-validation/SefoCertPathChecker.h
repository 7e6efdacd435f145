#pragma once

namespace sefo::security::cert {

class SefoCertificate;

// A rule applied to the certificates of a path one at a time, from the one
// the trust anchor issued down to the target.
class SefoCertPathChecker {
public:
    SefoCertPathChecker() = default;
    virtual ~SefoCertPathChecker();

    // Throws SefoCertPathValidatorException to refuse the certificate.
    virtual void check(const SefoCertificate& certificate) = 0;
    // Prepares a new walk; forward is true for a walk from target to anchor.
    virtual void init(bool forward) = 0;
    virtual bool isForwardCheckingSupported() const = 0;

protected:
    SefoCertPathChecker(const SefoCertPathChecker&) = default;
    SefoCertPathChecker& operator=(const SefoCertPathChecker&) = default;
};

}  // namespace sefo::security::cert
