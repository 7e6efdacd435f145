#pragma once

#include <cstddef>
#include <ctime>

#include "sefo/rt/SefoBigInteger.h"
#include "sefo/security/cert/certificates/SefoX509Extension.h"
#include "sefo/security/cert/crl/SefoCRLReason.h"

namespace sefo::security::auth::x500 {
class SefoX500Principal;
}

namespace sefo::security::cert {

// One revoked certificate of a CRL. Besides the queries of the concrete
// classes it may carry the CRL issuer and the certificate issuer of an
// indirect CRL, and a revocation reason, which the caller supplies.
class SefoX509CRLEntry : public SefoX509Extension {
public:
    SefoX509CRLEntry() = default;
    // Keeps clones of both principals and the reason.
    SefoX509CRLEntry(const sefo::security::auth::x500::SefoX500Principal& crlIssuer,
                     const sefo::security::auth::x500::SefoX500Principal& certificateIssuer, SefoCRLReason reason);
    ~SefoX509CRLEntry() override;

    virtual SefoX509CRLEntry* createClone() const = 0;
    virtual bool equals(const SefoX509CRLEntry& other) const = 0;
    // True when the certificate issuer differs from the CRL issuer; both must
    // be present, else SefoIllegalStateException.
    virtual bool hasCertificateIssuer() const;
    // The certificate issuer when it differs from the CRL issuer, else
    // SefoIllegalStateException.
    virtual const sefo::security::auth::x500::SefoX500Principal& getCertificateIssuer() const;
    // Copies the entry's DER encoding; null or short buffer:
    // SefoInsufficientBufferException with the encoding's length.
    virtual size_t getEncoded(void* buffer, size_t capacity) const = 0;
    virtual void getRevocationDate(struct tm* date) const = 0;
    virtual SefoCRLReason getRevocationReason() const { return _reason; }
    virtual const sefo::_rt::SefoBigInteger& getSerialNumber() const = 0;
    virtual bool hasExtensions() const = 0;

protected:
    SefoX509CRLEntry(const SefoX509CRLEntry& other);
    SefoX509CRLEntry& operator=(const SefoX509CRLEntry& other);
    void _copyInDeep(const SefoX509CRLEntry& other);
    void _destruct() noexcept;

private:
    sefo::security::auth::x500::SefoX500Principal* _crlIssuer = nullptr;
    sefo::security::auth::x500::SefoX500Principal* _certificateIssuer = nullptr;
    SefoCRLReason _reason = SEFO_CRL_REASON_UNSPECIFIED;
};

}  // namespace sefo::security::cert
