#pragma once

namespace sefo::security::cert {

// Abstract parameter set from which a certificate store is made.
class SefoCertStoreParameters {
public:
    SefoCertStoreParameters() = default;
    virtual ~SefoCertStoreParameters();

    // A new deep copy of the same dynamic class, owned by the caller.
    virtual SefoCertStoreParameters* createClone() const = 0;

protected:
    SefoCertStoreParameters(const SefoCertStoreParameters&) = default;
    SefoCertStoreParameters& operator=(const SefoCertStoreParameters&) = default;
};

}  // namespace sefo::security::cert
