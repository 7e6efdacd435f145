#pragma once
// How the test client reaches the test server: an initiator property set
// names the transport (option word transport=tcp|ws|wss|kelv, TCP by
// default) and, for WebSocket, an HTTP proxy (proxy=HOST:PORT and
// proxy-user=NAME; the proxy's password comes from standard input, never from
// the command line); timeout=N sets the transport time-out in seconds (the
// default is the one the constructor gets). The endpoint utilities turn that
// set into session properties and a connected session.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionNegotiationIntercepter;
class ZyrpSessionProperties;
}  // namespace _zyr::proto
namespace _zyr::node {
class ZyrnException;
}  // namespace _zyr::node
namespace zyr::terminal {
class ZyrTerminalConnectProperties;
}
namespace zyr::command {
class ZyrCommandProperties;
}

namespace zyrtest {

class ProxyCredentials;

class ClientConnect {
public:
    // The time-out of connecting and of each transport step, and what
    // answers a passphrase question (borrowed).
    ClientConnect(uint32_t timeoutSeconds, _zyr::node::ZyrnHandlers::PassphraseHandler* passphrase);
    ~ClientConnect();
    ClientConnect(const ClientConnect&) = delete;
    ClientConnect& operator=(const ClientConnect&) = delete;

    // False for a word that is not one of the options above, or names
    // another transport.
    bool parseOption(const char* word);
    // The server's port, and the trusted certificates that a WebSocket over
    // TLS verifies the server with (empty: the system's).
    void setServer(uint16_t port, const std::string& caFile);
    // With a proxy user, reads the proxy's password: the next line of input.
    void readProxyPassword(std::istream& in);

    // New session properties for the echo operation, owned by the caller.
    _zyr::proto::ZyrpSessionProperties* createSessionProperties();
    // Connects to host and builds the requesting side's session over the
    // connection, owned by the caller; the session takes properties. A
    // connection that fails frees them and throws ZyrnException.
    _zyr::proto::ZyrpSession* connect(const std::string& host, _zyr::proto::ZyrpSessionProperties* properties,
                                      _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter);
    // The transport settings, the server and its port into a terminal's
    // or a command's connection settings (neither asks a proxy's question).
    void applyTo(const std::string& host, zyr::terminal::ZyrTerminalConnectProperties& connection) const;
    void applyTo(const std::string& host, zyr::command::ZyrCommandProperties& connection) const;
    // Whether a proxy's question is to be answered (proxy-user=NAME).
    bool answersProxy() const { return _proxy != nullptr; }
    // The transport settings, and the question handlers (the proxy's among
    // them), for an operation whose endpoint connects by itself.
    const _zyr::node::ZyrnInitiatorProperties& initiator() const { return _initiator; }
    const _zyr::node::ZyrnHandlers& handlers() const { return *_handlers; }

    // The reason a connect failure carries (0xB002 for one without).
    static uint16_t reasonOf(const _zyr::node::ZyrnException& failure);

private:
    _zyr::node::ZyrnInitiatorProperties _initiator;
    std::unique_ptr<ProxyCredentials> _proxy;
    std::unique_ptr<_zyr::node::ZyrnHandlers> _handlers;
};

}  // namespace zyrtest
