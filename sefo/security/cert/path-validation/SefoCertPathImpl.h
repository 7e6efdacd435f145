#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"

namespace sefo::security::cert {
namespace param {
class SefoCertificateFactoryCertPathCreationParameter;
}
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

// A path of X.509 certificates, each a private clone.
class SefoCertPathImpl : public sefo::security::cert::SefoCertPath {
public:
    static const std::string ENC_PKIPATH_;
    static const std::string ENC_PKCS7_;

    // Clones of the parameter's certificates in their order; a certificate
    // that is not X.509: SefoCertificateException.
    static SefoCertPathImpl* createInstance(
        const sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter& parameter);
    // A path of type "X.509" without certificates; the bytes are not read.
    static SefoCertPathImpl* createInstance(const void* bytes, size_t length);

    explicit SefoCertPathImpl(const std::string& type);
    SefoCertPathImpl(const std::string& type,
                     const sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter& parameter);
    SefoCertPathImpl(const std::string& type, const void* bytes, size_t length);
    SefoCertPathImpl(const SefoCertPathImpl&) = delete;
    SefoCertPathImpl& operator=(const SefoCertPathImpl&) = delete;
    ~SefoCertPathImpl() override;

    sefo::security::cert::SefoCertPath* createClone() const override;
    // Same type and pairwise equal certificates in the same order.
    bool equals(const sefo::security::cert::SefoCertPath& other) const override;
    uint64_t getNumberOfCertificates() const override { return _certificates.size(); }
    // An index not below the count: SefoIllegalStateException.
    const sefo::security::cert::SefoX509Certificate& getCertificate(uint64_t index) const override;
    size_t getEncoded(void* buffer, size_t capacity) const override;
    // The certificates' DER encodings back to back in path order, whatever
    // the encoding name.
    size_t getEncodedWithEncoding(void* buffer, size_t capacity, const std::string& encoding) const override;
    uint64_t getNumberOfEncodings() const override { return 1; }
    const std::string& getEncoding(uint64_t index) const override;

private:
    void _load(const sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter& parameter);
    void _destructCertificates() noexcept;

    std::vector<sefo::security::cert::SefoX509Certificate*> _certificates;
};

}  // namespace sefo::security::_pki
