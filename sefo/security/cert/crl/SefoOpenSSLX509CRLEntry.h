#pragma once

#include <openssl/x509.h>

#include <cstddef>
#include <string>

#include "sefo/security/cert/crl/SefoX509CRLEntryImpl.h"

namespace sefo::security::_pki::openssl {

class SefoOpenSSLASN1Integer;

// A CRL entry over a private duplicate of an OpenSSL revoked-certificate
// element. Its serial number is built on first use and kept.
class SefoOpenSSLX509CRLEntry : public sefo::security::_pki::SefoX509CRLEntryImpl {
public:
    // From an OpenSSL element, which stays the caller's.
    static SefoOpenSSLX509CRLEntry* createInstance(const X509_REVOKED* revoked);
    // From the DER encoding of one revokedCertificates element.
    static SefoOpenSSLX509CRLEntry* createInstance(const void* der, size_t length);

    explicit SefoOpenSSLX509CRLEntry(const X509_REVOKED* revoked);
    SefoOpenSSLX509CRLEntry(const void* der, size_t length);
    SefoOpenSSLX509CRLEntry(const SefoOpenSSLX509CRLEntry& other);
    SefoOpenSSLX509CRLEntry& operator=(const SefoOpenSSLX509CRLEntry& other);
    ~SefoOpenSSLX509CRLEntry() override;

    sefo::security::cert::SefoX509CRLEntry* createClone() const override;
    // The extnValue content of the first extension with that dotted OID
    // (compared ignoring case); 0 when the entry has none.
    size_t getExtensionValue(const std::string& oid, unsigned char* buffer, size_t capacity) const override;
    bool hasUnsupportedCriticalExtension() const override { return false; }
    // Fills the caller's tm with the revocation date in UTC (UTCTime and
    // GeneralizedTime alike).
    void getRevocationDate(struct tm* date) const override;
    const sefo::_rt::SefoBigInteger& getSerialNumber() const override;
    bool hasExtensions() const override { return false; }

private:
    void _loadFrom(const X509_REVOKED* revoked);
    void _release() noexcept;
    void _checkRevoked() const;

    X509_REVOKED* _revoked = nullptr;
    mutable SefoOpenSSLASN1Integer* _serialNumber = nullptr;
};

}  // namespace sefo::security::_pki::openssl
