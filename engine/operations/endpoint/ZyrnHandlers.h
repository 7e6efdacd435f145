#pragma once

#include <memory>

namespace _zyr::proto::interaction::handler {
class ZyrpKnownHostsKeyConfirmationEventHandler;
class ZyrpPassphraseInputEventHandler;
class ZyrpUsernameInputEventHandler;
class ZyrpWebSocketProxyAuthenticationEventHandler;
}  // namespace _zyr::proto::interaction::handler

namespace _zyr::node {

// The question handlers handed to an operation endpoint; borrowed, any may
// be null.
class ZyrnHandlers {
public:
    using KnownHostsHandler = _zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler;
    using PassphraseHandler = _zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler;
    using UsernameHandler = _zyr::proto::interaction::handler::ZyrpUsernameInputEventHandler;
    using ProxyAuthHandler = _zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler;

    ZyrnHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase, UsernameHandler* username,
                 ProxyAuthHandler* proxyAuth)
        : _knownHosts(knownHosts), _passphrase(passphrase), _username(username), _proxyAuth(proxyAuth) {}
    ZyrnHandlers(const ZyrnHandlers&) = default;
    ZyrnHandlers& operator=(const ZyrnHandlers&) = default;
    virtual ~ZyrnHandlers() = default;

    KnownHostsHandler* getKnownHostsKeyConfirmationEventHandler() const { return _knownHosts; }
    PassphraseHandler* getPassphraseInputEventHandler() const { return _passphrase; }
    UsernameHandler* getUsernameInputEventHandler() const { return _username; }
    ProxyAuthHandler* getWebSocketProxyAuthHandler() const { return _proxyAuth; }

private:
    KnownHostsHandler* _knownHosts;
    PassphraseHandler* _passphrase;
    UsernameHandler* _username;
    ProxyAuthHandler* _proxyAuth;
};

// The createInstance of a handler set Set that holds the connection's
// questions alone: a new set owned by the caller, each handler borrowed and
// any of them null.
template <class Set>
struct ZyrnConnectionHandlerSetFactory {
    static std::unique_ptr<Set> createInstance(ZyrnHandlers::KnownHostsHandler* knownHosts,
                                               ZyrnHandlers::PassphraseHandler* passphrase,
                                               ZyrnHandlers::UsernameHandler* username) {
        return std::make_unique<Set>(knownHosts, passphrase, username);
    }
};

}  // namespace _zyr::node
