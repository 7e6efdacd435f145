#pragma once

#include <cstddef>
#include <string>

namespace sefo::io {
class SefoFile;
}
namespace sefo::security::_pki {
class SefoCertificateFactorySpiImpl;
}
namespace sefo::security::cert::param {
class SefoCertificateFactoryCertPathCreationParameter;
}

namespace sefo::security::cert {

class SefoCertPath;
class SefoCertificateFactoryCertificatesCreationContext;
class SefoX509Certificate;
class SefoX509CRL;

// Creates certificates, CRLs and certificate paths from DER or PEM input.
// Every returned object is a new heap object owned by the caller.
class SefoCertificateFactory {
public:
    // A factory for the type name ("X.509", in any letter case).
    static SefoCertificateFactory* createInstance(const std::string& type);

    // Takes ownership of the provider.
    explicit SefoCertificateFactory(sefo::security::_pki::SefoCertificateFactorySpiImpl* provider);
    virtual ~SefoCertificateFactory();
    SefoCertificateFactory(const SefoCertificateFactory&) = delete;
    SefoCertificateFactory& operator=(const SefoCertificateFactory&) = delete;

    virtual const std::string& getType() const;
    virtual SefoX509Certificate* createCertificate(const void* bytes, size_t length);
    virtual SefoX509Certificate* createCertificate(const sefo::io::SefoFile& file);
    virtual SefoCertificateFactoryCertificatesCreationContext* createCreateCertificatesContext(const void* bytes,
                                                                                               size_t length);
    virtual SefoCertificateFactoryCertificatesCreationContext* createCreateCertificatesContext(
        const sefo::io::SefoFile& file);
    virtual SefoCertPath* createCertPath(const void* bytes, size_t length);
    virtual SefoCertPath* createCertPath(const sefo::io::SefoFile& file);
    virtual SefoCertPath* createCertPath(const param::SefoCertificateFactoryCertPathCreationParameter& parameter);
    virtual SefoX509CRL* createCRL(const void* bytes, size_t length);
    virtual SefoX509CRL* createCRL(const sefo::io::SefoFile& file);

private:
    sefo::security::_pki::SefoCertificateFactorySpiImpl* _provider;
};

}  // namespace sefo::security::cert
