#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/auth-handlers/ZyrpServerCertHandler.h"

namespace sefo::security::cert {
class SefoCertificate;
}
namespace sefo::security::key {
class SefoPrivateKey;
class SefoPublicKey;
}  // namespace sefo::security::key

namespace _zyr::proto::security {

// The accepting side's proof of its server key: at creation it takes the
// server certificate and chain (or the bare server public key) from the
// system key store, makes a fresh 2,048-bit RSA key pair for the session and
// signs the public half's DER SubjectPublicKeyInfo with "SHA256WithRSA"
// under the server's private key. The session sends all of it in WELCOME
// and unwraps the exchanged master key with the session's private key.
class ZyrpServerSessionServerCertHandler : public ZyrpServerCertHandler {
public:
    static const std::string ALIAS_;
    static const std::string ALIAS_PUB_;
    static constexpr size_t SIGNATURE_CAPACITY_ = 1024;

    // Prepares everything at once when use is on; owned by the caller.
    static ZyrpServerSessionServerCertHandler* createInstance(bool useServerCertSecurity,
                                                              bool requireServerCertSecurity,
                                                              bool rejectFallbackServerCertSecurity);

    ~ZyrpServerSessionServerCertHandler() override;
    ZyrpServerSessionServerCertHandler(const ZyrpServerSessionServerCertHandler&) = delete;
    ZyrpServerSessionServerCertHandler& operator=(const ZyrpServerSessionServerCertHandler&) = delete;

    virtual bool isUseServerCertSecurity() const { return _useServerCertSecurity; }
    virtual bool hasSessionPrivateKey() const;
    // Owned by the handler; SefoIllegalStateException when there is none.
    virtual const sefo::security::key::SefoPrivateKey& getSessionPrivateKey() const;
    virtual bool hasServerPublicKey() const;
    // Every getter of bytes follows the size-query rule: a null or short
    // buffer raises SefoInsufficientBufferException with the length.
    virtual size_t getEncodedServerPublicKey(void* buffer, size_t capacity) const;
    virtual bool hasServerCertificate() const { return _serverCertificate != nullptr; }
    // Without a certificate: 0 with a buffer, the size query without one.
    virtual size_t getEncodedServerCertificate(void* buffer, size_t capacity) const;
    virtual size_t getNumberOfCertificatesInChain() const { return _chain.size(); }
    // SefoIllegalArgumentException for an index out of range.
    virtual size_t getEncodedServerCertificateInChain(size_t index, void* buffer, size_t capacity) const;
    virtual size_t getMessage(void* buffer, size_t capacity) const;
    virtual size_t getSignature(void* buffer, size_t capacity) const;

protected:
    ZyrpServerSessionServerCertHandler(bool useServerCertSecurity, bool requireServerCertSecurity,
                                       bool rejectFallbackServerCertSecurity);

private:
    void _generateMessageAndSignature();

    bool _useServerCertSecurity;
    std::vector<unsigned char> _message;
    std::vector<unsigned char> _signature;
    std::unique_ptr<sefo::security::cert::SefoCertificate> _serverCertificate;
    std::vector<std::unique_ptr<sefo::security::cert::SefoCertificate>> _chain;
    std::unique_ptr<sefo::security::key::SefoPrivateKey> _sessionPrivateKey;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _sessionPublicKey;
};

}  // namespace _zyr::proto::security
