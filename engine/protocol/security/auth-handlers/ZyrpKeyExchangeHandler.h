#pragma once

#include <cstdint>
#include <string>

namespace sefo::security::key {
class SefoPrivateKey;
}

namespace _zyr::proto::msg {
class ZyrpHelloMessage;
class ZyrpKeyExchangeResponseMembers;
class ZyrpResponseMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto::security {

class ZyrpProtectedKeyManager;
class ZyrpServerSessionServerCertHandler;
class ZyrpSessionClientAuthHandler;
class ZyrpSessionSecurityProperties;

// Carries the session's protected keys through the handshake: the side that
// made them writes the two key-exchange response bodies (the wrapped master
// key, then the wrapped data key, each with the SHA-512 of its plain bytes)
// into its next handshake message; the other side unwraps and checks them
// with its own private key. Both then install the data key as the session's
// shared key. Everything it uses is borrowed.
class ZyrpKeyExchangeHandler {
public:
    static const std::string PK_DIGEST_ALG_;
    static constexpr uint8_t PK_DIGEST_ALG_PROTO_FLAG_ = 9;
    static constexpr uint8_t KEY_FORMAT_MASTER_ = 0x80;
    static constexpr uint8_t KEY_FORMAT_DATA_ = 0x40;

    // Either handler may be null: the accepting side hands in its
    // certificate handler, the requesting side its client-authentication
    // handler. Owned by the caller.
    static ZyrpKeyExchangeHandler* createInstance(ZyrpSessionSecurityProperties* properties,
                                                  ZyrpProtectedKeyManager* keyManager,
                                                  ZyrpServerSessionServerCertHandler* serverCertHandler,
                                                  ZyrpSessionClientAuthHandler* clientAuthHandler);

    virtual ~ZyrpKeyExchangeHandler();
    ZyrpKeyExchangeHandler(const ZyrpKeyExchangeHandler&) = delete;
    ZyrpKeyExchangeHandler& operator=(const ZyrpKeyExchangeHandler&) = delete;

    // Exactly one message is given (else SefoIllegalArgumentException):
    // writes both bodies into it and installs the shared key.
    void setupResponse(msg::ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response);
    // Exactly one message is given: reads both bodies, unwraps and checks
    // the keys and installs the shared key. A message without them changes
    // nothing, except that an accepting side that proved its server key
    // refuses a HELLO without them (ZyrpException, key exchange required).
    void loadResponse(msg::ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response);

private:
    ZyrpKeyExchangeHandler(ZyrpSessionSecurityProperties* properties, ZyrpProtectedKeyManager* keyManager,
                           ZyrpServerSessionServerCertHandler* serverCertHandler,
                           ZyrpSessionClientAuthHandler* clientAuthHandler);

    ZyrpProtectedKeyManager& _checkPkManager() const;
    void _setupRespProtectedKey(msg::ZyrpKeyExchangeResponseMembers& message);
    void _setupRespProtectedDataEncryptionKey(msg::ZyrpKeyExchangeResponseMembers& message);
    void _notifyKeys(const msg::ZyrpKeyExchangeResponseMembers& message,
                     const sefo::security::key::SefoPrivateKey& privateKey);
    void _loadDataEncryptionKey();

    ZyrpSessionSecurityProperties* _properties;
    ZyrpProtectedKeyManager* _keyManager;
    ZyrpServerSessionServerCertHandler* _serverCertHandler;
    ZyrpSessionClientAuthHandler* _clientAuthHandler;
};

}  // namespace _zyr::proto::security
