#pragma once

#include <cstdint>
#include <vector>

namespace sefo::security::cert {
class SefoCertificate;
}

namespace sefo::security::cert::param {

// The certificates from which the certificate factory builds a path, kept
// as private clones in the order they were added.
class SefoCertificateFactoryCertPathCreationParameter {
public:
    // A new empty parameter owned by the caller.
    static SefoCertificateFactoryCertPathCreationParameter* createInstance();

    SefoCertificateFactoryCertPathCreationParameter() = default;
    virtual ~SefoCertificateFactoryCertPathCreationParameter();
    SefoCertificateFactoryCertPathCreationParameter(const SefoCertificateFactoryCertPathCreationParameter&) = delete;
    SefoCertificateFactoryCertPathCreationParameter& operator=(const SefoCertificateFactoryCertPathCreationParameter&) =
        delete;

    // Appends a clone of the certificate.
    virtual void addCertificate(const sefo::security::cert::SefoCertificate& certificate);
    virtual uint64_t getNumberOfCertificates() const { return _certificates.size(); }
    // The held certificate (0 for the first added); an index not below the
    // count: SefoIllegalArgumentException.
    virtual const sefo::security::cert::SefoCertificate& getCertificate(uint64_t index) const;

private:
    std::vector<sefo::security::cert::SefoCertificate*> _certificates;
};

}  // namespace sefo::security::cert::param
