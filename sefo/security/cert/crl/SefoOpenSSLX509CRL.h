#pragma once

#include <openssl/x509.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sefo/security/cert/crl/SefoX509CRLImpl.h"

namespace sefo::security::_pki::openssl {

class SefoOpenSSLX500Principal;
class SefoOpenSSLX509CRLEntry;

// An X.509 CRL over a private OpenSSL CRL object. The issuer is loaded at
// construction; entries, algorithm texts and signature fill on first use.
class SefoOpenSSLX509CRL : public sefo::security::_pki::SefoX509CRLImpl {
public:
    SefoOpenSSLX509CRL();
    // Decodes the DER bytes; bytes that are not a CRL: SefoStdException.
    SefoOpenSSLX509CRL(const void* der, size_t length);
    SefoOpenSSLX509CRL(const SefoOpenSSLX509CRL& other);
    SefoOpenSSLX509CRL& operator=(const SefoOpenSSLX509CRL& other);
    ~SefoOpenSSLX509CRL() override;

    sefo::security::cert::SefoX509CRL* createClone() const override;

    const sefo::security::auth::x500::SefoX500Principal& getIssuerX500Principal() const override;
    void getNextUpdate(struct tm* date, bool* hasNext) const override;
    void getThisUpdate(struct tm* date) const override;
    bool hasRevokedCertificateBySerialNumber(const sefo::_rt::SefoBigInteger& serial) const override;
    const sefo::security::cert::SefoX509CRLEntry& getRevokedCertificateBySerialNumber(
        const sefo::_rt::SefoBigInteger& serial) const override;
    size_t getNumberOfRevokedCertificates() const override;
    using SefoX509CRL::getRevokedCertificate;
    const sefo::security::cert::SefoX509CRLEntry& getRevokedCertificate(size_t index) const override;
    const std::string& getSigAlgName() const override;
    const std::string& getSigAlgOID() const override;
    // The DER of the signature algorithm's parameters (0 when it has none).
    size_t getSigAlgParams(void* buffer, size_t capacity) const override;
    size_t getSignature(void* buffer, size_t capacity) const override;
    // The DER of the to-be-signed part of the CRL.
    size_t getTBSCertList(void* buffer, size_t capacity) const override;
    int getVersion() const override;
    void verify(const sefo::security::key::SefoPublicKey& key) const override;
    size_t getExtensionValue(const std::string& oid, unsigned char* buffer, size_t capacity) const override;
    bool hasUnsupportedCriticalExtension() const override { return false; }

private:
    void _load(const X509_CRL* source);
    void _ensureX509_CRL();
    void _checkCrl() const;
    void _loadRevokedCertificates() const;
    void _loadSignatureAlgorithm() const;
    void _clearEntries() const noexcept;
    void _release() noexcept;

    X509_CRL* _crl = nullptr;
    SefoOpenSSLX500Principal* _issuer = nullptr;
    mutable std::vector<SefoOpenSSLX509CRLEntry*> _entries;
    mutable std::string _sigAlgName;
    mutable std::string _sigAlgOID;
    mutable unsigned char* _signature = nullptr;
    mutable uint64_t _signatureLength = 0;
};

}  // namespace sefo::security::_pki::openssl
