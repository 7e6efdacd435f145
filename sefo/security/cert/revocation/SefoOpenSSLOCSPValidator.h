#pragma once

#include <chrono>

#include "sefo/security/cert/revocation/SefoOCSPValidator.h"

namespace sefo::security::_pki::openssl {

// Asks the OCSP responders named in a certificate's Authority Information
// Access extension whether it is revoked, over plain HTTP. Requests carry a
// nonce; an answer counts only when it echoes the nonce, is signed by the
// issuer or a responder the issuer delegated, speaks of the certificate asked
// about and is current.
class SefoOpenSSLOCSPValidator : public SefoOCSPValidator {
public:
    // Time allowed for one responder: connecting, sending and reading the answer.
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{10000};
    // Clock difference tolerated when judging the answer's update times.
    static constexpr long VALIDITY_LEEWAY_SECONDS = 300;

    // A new validator over the borrowed store, owned by the caller.
    static SefoOpenSSLOCSPValidator* createInstance(sefo::security::cert::SefoCertStore* store);

    explicit SefoOpenSSLOCSPValidator(sefo::security::cert::SefoCertStore* store) noexcept;
    ~SefoOpenSSLOCSPValidator() override;

    void verify(const sefo::security::cert::SefoCertificate& certificate) const override;

    void setTimeout(std::chrono::milliseconds timeout) noexcept { _timeout = timeout; }
    std::chrono::milliseconds getTimeout() const noexcept { return _timeout; }

private:
    std::chrono::milliseconds _timeout = DEFAULT_TIMEOUT;
};

}  // namespace sefo::security::_pki::openssl
