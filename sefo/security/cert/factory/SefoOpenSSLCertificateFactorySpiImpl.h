#pragma once

#include "sefo/security/cert/factory/SefoCertificateFactorySpiImpl.h"

namespace sefo::security::_pki::openssl {

// The OpenSSL provider of the "X.509" certificate factory: DER or PEM
// certificates and CRLs, paths from a creation parameter.
class SefoOpenSSLCertificateFactorySpiImpl : public sefo::security::_pki::SefoCertificateFactorySpiImpl {
public:
    // Refuses any type name other than "X.509" (in any letter case) with
    // SefoCertificateException; the provider's type is "X.509" itself.
    static SefoOpenSSLCertificateFactorySpiImpl* createInstance(const std::string& type);

    SefoOpenSSLCertificateFactorySpiImpl();
    ~SefoOpenSSLCertificateFactorySpiImpl() override;

    using SefoCertificateFactorySpiImpl::createCertificate;
    using SefoCertificateFactorySpiImpl::createCertPath;
    using SefoCertificateFactorySpiImpl::createCreateCertificatesContext;
    using SefoCertificateFactorySpiImpl::createCRL;

    sefo::security::cert::SefoX509Certificate* createCertificate(const void* bytes, size_t length) override;
    sefo::security::cert::SefoCertificateFactoryCertificatesCreationContext* createCreateCertificatesContext(
        const void* bytes, size_t length) override;
    // An empty "X.509" path: encoded paths are not decoded.
    sefo::security::cert::SefoCertPath* createCertPath(const void* bytes, size_t length) override;
    sefo::security::cert::SefoCertPath* createCertPath(
        const sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter& parameter) override;
    sefo::security::cert::SefoX509CRL* createCRL(const void* bytes, size_t length) override;
};

}  // namespace sefo::security::_pki::openssl
