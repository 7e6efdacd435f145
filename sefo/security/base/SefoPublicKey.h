#pragma once

#include <cstddef>
#include <string>

#include "sefo/security/base/SefoKey.h"

namespace sefo::security::cert {
class SefoCertificate;
}

namespace sefo::security::key {

// A public key; its encoding is a DER X.509 SubjectPublicKeyInfo. It may
// carry the certificate it came from. A certificate given to setCertificate
// stays the caller's; a copy of a key holds its own clone of the
// certificate and releases it with itself.
class SefoPublicKey : public SefoKey {
public:
    SefoPublicKey() noexcept;
    SefoPublicKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm);
    SefoPublicKey(const SefoPublicKey& other);
    ~SefoPublicKey() override;

    SefoPublicKey& operator=(const SefoPublicKey& other);

    SefoPublicKey* createClone() const override;

    virtual void setCertificate(const sefo::security::cert::SefoCertificate* certificate);
    virtual const sefo::security::cert::SefoCertificate* getCertificate() const;

protected:
    void _copyInDeep(const SefoPublicKey& other);
    void _destruct() noexcept;

private:
    const sefo::security::cert::SefoCertificate* _certificate = nullptr;
    // True when _certificate is a clone this key made and must delete.
    bool _ownsCertificate = false;
};

}  // namespace sefo::security::key
