#pragma once

namespace sefo::security::cert {

class SefoX509Certificate;

// Walks the certificates of one input in order. The certificate handed out
// by createNextCertificate stays owned by the context and lives until the
// next call or the context's destruction.
class SefoCertificateFactoryCertificatesCreationContext {
public:
    virtual ~SefoCertificateFactoryCertificatesCreationContext() = default;
    virtual bool hasNext() = 0;
    // SefoIllegalStateException when no certificate is left.
    virtual const SefoX509Certificate& createNextCertificate() = 0;

protected:
    SefoCertificateFactoryCertificatesCreationContext() = default;
    SefoCertificateFactoryCertificatesCreationContext(const SefoCertificateFactoryCertificatesCreationContext&) =
        delete;
    SefoCertificateFactoryCertificatesCreationContext& operator=(
        const SefoCertificateFactoryCertificatesCreationContext&) = delete;
};

}  // namespace sefo::security::cert
