#pragma once

namespace _zyr::proto {

class ZyrpSessionProperties;

namespace interaction::handler {
class ZyrpKnownHostsKeyConfirmationEventHandler;
}

namespace security {
class ZyrpKeyExchangeHandler;
class ZyrpProtectedKeyManager;
class ZyrpServerAuthHandler;
class ZyrpServerSessionClientAuthHandler;
class ZyrpServerSessionServerCertHandler;
class ZyrpSessionClientAuthHandler;
class ZyrpSessionServerCertHandler;
}  // namespace security

// The security machinery of a session that is not an in-process loop-back,
// owned here: the protected key manager, the key exchange handler, and for
// the session's side its server certificate handler and its client
// authentication handler (the other side's two stay null). A loop-back
// session creates none of them, and every accessor answers null.
class ZyrpSessionSecurityHandlers {
public:
    ZyrpSessionSecurityHandlers() = default;
    ZyrpSessionSecurityHandlers(const ZyrpSessionSecurityHandlers&) = delete;
    ZyrpSessionSecurityHandlers& operator=(const ZyrpSessionSecurityHandlers&) = delete;
    ~ZyrpSessionSecurityHandlers() { destroy(); }

    // The accepting side's certificate handler failing its set-up
    // (SefoGeneralSecurityException) is ZyrpException with reason 0 and the
    // failure as its cause; whatever was made before stays until destroy.
    void create(bool acceptingSide, ZyrpSessionProperties& properties,
                interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler* knownHostsHandler,
                security::ZyrpServerAuthHandler* serverAuthHandler);
    // Deletes the key manager first and the key exchange handler last.
    void destroy() noexcept;

    security::ZyrpProtectedKeyManager* protectedKeyManager() const { return _protectedKeyManager; }
    security::ZyrpKeyExchangeHandler* keyExchangeHandler() const { return _keyExchangeHandler; }
    // The requesting side's pair.
    security::ZyrpSessionServerCertHandler* sessServerCertHandler() const { return _sessServerCertHandler; }
    security::ZyrpSessionClientAuthHandler* sessClientAuthHandler() const { return _sessClientAuthHandler; }
    // The accepting side's pair.
    security::ZyrpServerSessionServerCertHandler* servSessServerCertHandler() const {
        return _servSessServerCertHandler;
    }
    security::ZyrpServerSessionClientAuthHandler* servSessClientAuthHandler() const {
        return _servSessClientAuthHandler;
    }

    // The handlers that a handshake step cannot go without; each is
    // SefoIllegalStateException when missing (on the loop-back, or on the
    // other side).
    security::ZyrpProtectedKeyManager& checkedProtectedKeyManager() const;
    security::ZyrpKeyExchangeHandler& checkedKeyExchangeHandler() const;
    security::ZyrpSessionServerCertHandler& checkedSessServerCertHandler() const;
    security::ZyrpSessionClientAuthHandler& checkedSessClientAuthHandler() const;
    security::ZyrpServerSessionServerCertHandler& checkedServSessServerCertHandler() const;

private:
    security::ZyrpKeyExchangeHandler* _keyExchangeHandler = nullptr;
    security::ZyrpProtectedKeyManager* _protectedKeyManager = nullptr;
    security::ZyrpSessionServerCertHandler* _sessServerCertHandler = nullptr;
    security::ZyrpServerSessionServerCertHandler* _servSessServerCertHandler = nullptr;
    security::ZyrpSessionClientAuthHandler* _sessClientAuthHandler = nullptr;
    security::ZyrpServerSessionClientAuthHandler* _servSessClientAuthHandler = nullptr;
};

}  // namespace _zyr::proto
