#pragma once

#include <cstddef>
#include <ctime>
#include <string>

#include "sefo/rt/SefoBigInteger.h"
#include "sefo/security/cert/certificates/SefoX509Extension.h"
#include "sefo/security/cert/crl/SefoCRL.h"

namespace sefo::security::auth::x500 {
class SefoX500Principal;
}

namespace sefo::security::key {
class SefoPublicKey;
}

namespace sefo::security::cert {

class SefoX509Certificate;
class SefoX509CRLEntry;

// An X.509 certificate revocation list.
class SefoX509CRL : public SefoCRL, public SefoX509Extension {
public:
    SefoX509CRL() : SefoCRL("X.509") {}
    ~SefoX509CRL() override;

    SefoX509CRL* createClone() const override = 0;
    // False for a certificate whose type is not X.509 (any letter case);
    // otherwise whether its serial number is listed.
    bool isRevoked(const SefoCertificate& certificate) const override;
    virtual bool equals(const SefoX509CRL& other) const = 0;
    // Copies the DER encoding; null or short buffer:
    // SefoInsufficientBufferException with the encoding's length.
    virtual size_t getEncoded(void* buffer, size_t capacity) const = 0;
    virtual const sefo::security::auth::x500::SefoX500Principal& getIssuerX500Principal() const = 0;
    // hasNext receives whether the CRL has a nextUpdate; without one the tm
    // is left alone.
    virtual void getNextUpdate(struct tm* date, bool* hasNext) const = 0;
    virtual bool hasRevokedCertificateBySerialNumber(const sefo::_rt::SefoBigInteger& serial) const = 0;
    // The first entry with that serial number; none: SefoIllegalStateException.
    virtual const SefoX509CRLEntry& getRevokedCertificateBySerialNumber(
        const sefo::_rt::SefoBigInteger& serial) const = 0;
    virtual bool hasRevokedCertificate(const SefoX509Certificate& certificate) const;
    virtual const SefoX509CRLEntry& getRevokedCertificate(const SefoX509Certificate& certificate) const;
    virtual size_t getNumberOfRevokedCertificates() const = 0;
    virtual const SefoX509CRLEntry& getRevokedCertificate(size_t index) const = 0;
    virtual const std::string& getSigAlgName() const = 0;
    virtual const std::string& getSigAlgOID() const = 0;
    virtual size_t getSigAlgParams(void* buffer, size_t capacity) const = 0;
    virtual size_t getSignature(void* buffer, size_t capacity) const = 0;
    virtual size_t getTBSCertList(void* buffer, size_t capacity) const = 0;
    virtual void getThisUpdate(struct tm* date) const = 0;
    virtual int getVersion() const = 0;
    // Returns when the key verifies the CRL's signature, else throws.
    virtual void verify(const sefo::security::key::SefoPublicKey& key) const = 0;
    size_t getExtensionValue(const std::string& oid, unsigned char* buffer, size_t capacity) const override = 0;
    bool hasUnsupportedCriticalExtension() const override = 0;

protected:
    SefoX509CRL(const SefoX509CRL&) = default;
    SefoX509CRL& operator=(const SefoX509CRL&) = default;
};

}  // namespace sefo::security::cert
