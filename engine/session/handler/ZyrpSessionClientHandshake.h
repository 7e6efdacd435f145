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

// The requesting side's share of the handshake: what it takes from the
// accepting side's WELCOME, what it writes into HELLO and into the
// REQUESTs it sends while the session is not negotiated, and what it takes
// from each RESPONSE until then (the choices of the first one, the
// challenge and the outcome of the authentication). The steps move the
// handshake and authentication state that the handler keeps; the handler
// forwards its WELCOME and HELLO operations here and its routing hands
// over the negotiation's REQUESTs and RESPONSEs.
class ZyrpSessionClientHandshake {
public:
    explicit ZyrpSessionClientHandshake(ZyrpSessionHandler& session) : _session(session) {}
    ZyrpSessionClientHandshake(const ZyrpSessionClientHandshake&) = delete;
    ZyrpSessionClientHandshake& operator=(const ZyrpSessionClientHandshake&) = delete;

    // The working directory, when the settings name none, is the process's.
    void _determineDirectoriesAsClient();
    void notifyWelcome(msg::ZyrpWelcomeMessage* message);
    void nextHello(msg::ZyrpHelloMessage** hello, msg::ZyrpSignalMessage** signal);
    void _prepareRequestOnNegotiation(msg::ZyrpRequestMessage* request);
    // The requesting side's take of a RESPONSE while not negotiated.
    void _notifyResponseOnNegotiation(msg::ZyrpResponseMessage* response);

private:
    uint16_t _decideEncoding();
    void _collectServerCertificateAndChain(msg::ZyrpWelcomeMessage* message);
    void _setupKeyExchangeResponse(msg::ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response);
    void _setUsername(const ZyrpString& username, msg::ZyrpHelloMessage* hello);
    void _prepareRequestOnMakingAuthResponseInChallenge(msg::ZyrpRequestMessage* request);
    void _performAuthenticationOnPositiveResponseNotified(msg::ZyrpResponseMessage* response);
    void _performAuthenticationOnNonPositiveResponseNotified(msg::ZyrpResponseMessage* response);
    // The first RESPONSE, in its steps: the protocol version, the features
    // that version brings, the authentication's challenge and the choices;
    // each step false once it has refused the response.
    void _notifyFirstResponseOnNegotiation(msg::ZyrpResponseMessage* response);
    bool _takeVersionOfFirstResponse(msg::ZyrpResponseMessage& response);
    // An isolation of the application other than the one the server's
    // version promised before is refused.
    bool _takeFeaturesOfFirstResponse(msg::ZyrpResponseMessage& response, ZyrpSessionProperties& props);
    bool _loadChallengeOfFirstResponse(msg::ZyrpResponseMessage& response, ZyrpSessionProperties& props);
    // Takes the digest, compressor and cipher the first RESPONSE chose;
    // false when one was not offered or may not be used.
    bool _takeChoicesOfFirstResponse(msg::ZyrpResponseMessage& response);
    // Records the reason and tells the message listener.
    void _refuseResponseOnNegotiation(msg::ZyrpResponseMessage* response, uint16_t reason);
    void _failHelloOnNegotiation(msg::ZyrpHelloMessage& hello, uint16_t reason);
    // The server proved its key and the session's keys are exchanged (or the
    // session is on the loop-back).
    bool _isServerIdentityVerified() const;
    // Whether the session may go on with what without a verified server;
    // only when the settings allow it, with a warning.
    bool _goesOnUnverified(const char* what);

    ZyrpSessionHandler& _session;
};

}  // namespace _zyr::proto
