#pragma once

#include "engine/operations/endpoint/ZyrnHandlers.h"

namespace _zyr::node {

// The questions a terminal's session asks while it connects and logs in:
// whether a new host key is trusted, a passphrase, a user name and the
// credentials of an HTTP proxy on the way. Each handler is borrowed and may
// be null. The proxy's question goes to the terminal's user as the others
// do: without it the credentials were asked on the engine's own standard
// output, which nobody reads when a program drives the engine.
class ZyrnTerminalEndPointHandlers : public ZyrnHandlers {
public:
    // A new set owned by the caller. Memory running out throws
    // SefoStdException.
    static ZyrnTerminalEndPointHandlers* createInstance(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                                        UsernameHandler* username,
                                                        ProxyAuthHandler* proxyAuth = nullptr);

private:
    ZyrnTerminalEndPointHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                 UsernameHandler* username, ProxyAuthHandler* proxyAuth)
        : ZyrnHandlers(knownHosts, passphrase, username, proxyAuth) {}
};

}  // namespace _zyr::node
