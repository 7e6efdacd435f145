#pragma once

#include <cstdint>

namespace _zyr::proto {

namespace msg {
class ZyrpHelloMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpSignalMessage;
class ZyrpWelcomeMessage;
}  // namespace msg

class ZyrpSessionHandler;
class ZyrpSessionProperties;
class ZyrpString;

// The accepting side's share of the handshake: what it writes into WELCOME
// (the authentication demand, buffer size, encodings, the server's
// credential and the key exchange), what it takes from HELLO (protocol
// version, user name, the offers), its take of each REQUEST while the
// session is not negotiated (the client's authentication answers), the
// user's directories, and what it writes into each RESPONSE until then.
// The steps move the handshake and authentication state that the handler
// keeps; the handler forwards its WELCOME and HELLO operations here and its
// routing hands over the negotiation's REQUESTs and RESPONSEs.
class ZyrpSessionServerHandshake {
public:
    explicit ZyrpSessionServerHandshake(ZyrpSessionHandler& session) : _session(session) {}
    ZyrpSessionServerHandshake(const ZyrpSessionServerHandshake&) = delete;
    ZyrpSessionServerHandshake& operator=(const ZyrpSessionServerHandshake&) = delete;

    void nextWelcome(msg::ZyrpWelcomeMessage** welcome, msg::ZyrpSignalMessage** signal);
    void notifyHello(msg::ZyrpHelloMessage* hello);
    void _prepareResponseOnNegotiation(msg::ZyrpResponseMessage* response);
    void _prepareResponseForSupposedSecondaryChannels(msg::ZyrpResponseMessage* response);
    // The accepting side's take of a REQUEST while not negotiated.
    void _notifyRequestOnNegotiation(msg::ZyrpRequestMessage* request);
    // Nothing on the requesting side.
    void _determineDirectoriesAsServer();

private:
    // The longest user name taken from HELLO: the user databases and the
    // logs it reaches hold no longer ones.
    static constexpr uint16_t USERNAME_LENGTH_MAX_ = 256;

    void _prepareServerCertificateAndChain(msg::ZyrpWelcomeMessage* welcome);
    ZyrpString* _getUsername(const msg::ZyrpHelloMessage& hello);
    // The steps of a HELLO, in their order; those answering false have set
    // the reason the session's RESPONSE refuses it with.
    bool _negotiateProtocolVersion(const msg::ZyrpHelloMessage& hello);
    bool _chooseAuthenticationRetry(ZyrpSessionProperties& properties);
    bool _loadKeyExchangeOfHello(msg::ZyrpHelloMessage& hello);
    void _takeUsernameOfHello(msg::ZyrpHelloMessage& hello, ZyrpSessionProperties& properties, bool retry);
    void _takeOffersOfHello(const msg::ZyrpHelloMessage& hello, ZyrpSessionProperties& properties);
    bool _requiresServerCertificateSecurity() const;
    bool _protectedKeyLoaded() const;
    void _loadKeyExchangeResponse(msg::ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response);
    void _prepareResponseOnFirstRequiring2ndSequence(msg::ZyrpResponseMessage* response);
    void _prepareResponseOnFirstNegotiatedOrFollowing(msg::ZyrpResponseMessage* response);
    void _prepareResponseOfTransportConfiguration(msg::ZyrpResponseMessage* response);
    void _performAuthenticationOnRequestNotified(msg::ZyrpRequestMessage* request);
    void _performAuthenticationOnRequestNotified_HandleAuthFailure();
    void _determineDirectoriesAsServer(uint32_t docAccType);
    bool _isHomeDirectoryFallbackAvailableInDeterminDirectories();
    bool _isRejectOnUserHomeDirectoryNotFound();
    bool _requireToCheckAcquisitionInDeterminDirectories();

    ZyrpSessionHandler& _session;
};

}  // namespace _zyr::proto
