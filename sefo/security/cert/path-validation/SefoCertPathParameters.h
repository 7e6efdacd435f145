#pragma once

namespace sefo::security::cert {

// Abstract parameter set given to a certificate-path validator.
class SefoCertPathParameters {
public:
    SefoCertPathParameters() = default;
    virtual ~SefoCertPathParameters();

    // A new deep copy of the same dynamic class, owned by the caller.
    virtual SefoCertPathParameters* createClone() const = 0;

protected:
    SefoCertPathParameters(const SefoCertPathParameters&) = default;
    SefoCertPathParameters& operator=(const SefoCertPathParameters&) = default;
};

}  // namespace sefo::security::cert
