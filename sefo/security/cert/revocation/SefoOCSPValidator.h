#pragma once

namespace sefo::security::cert {
class SefoCertificate;
class SefoCertStore;
}  // namespace sefo::security::cert

namespace sefo::security::_pki {

// The OCSP revocation check of a certificate. The certificate store it may
// consult is borrowed: the validator never frees it and must not outlive it.
class SefoOCSPValidator {
public:
    // A new OpenSSL-based validator over the borrowed store, owned by the caller.
    static SefoOCSPValidator* createInstance(sefo::security::cert::SefoCertStore* store);

    virtual ~SefoOCSPValidator();

    // Returns when the certificate passes the check; a failed or negative
    // check throws.
    virtual void verify(const sefo::security::cert::SefoCertificate& certificate) const = 0;

    SefoOCSPValidator(const SefoOCSPValidator&) = delete;
    SefoOCSPValidator& operator=(const SefoOCSPValidator&) = delete;

protected:
    explicit SefoOCSPValidator(sefo::security::cert::SefoCertStore* store) noexcept : _store(store) {}
    sefo::security::cert::SefoCertStore* getCertStore() const noexcept { return _store; }

private:
    sefo::security::cert::SefoCertStore* _store = nullptr;
};

}  // namespace sefo::security::_pki
