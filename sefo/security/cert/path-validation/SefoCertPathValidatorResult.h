#pragma once

namespace sefo::security::cert {

// What a successful certificate-path validation returns.
class SefoCertPathValidatorResult {
public:
    SefoCertPathValidatorResult() = default;
    virtual ~SefoCertPathValidatorResult();
    virtual SefoCertPathValidatorResult* createClone() const = 0;

protected:
    SefoCertPathValidatorResult(const SefoCertPathValidatorResult&) = default;
    SefoCertPathValidatorResult& operator=(const SefoCertPathValidatorResult&) = default;
};

}  // namespace sefo::security::cert
