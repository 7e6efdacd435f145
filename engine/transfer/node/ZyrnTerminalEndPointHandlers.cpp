#include "engine/transfer/node/ZyrnTerminalEndPointHandlers.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"

namespace _zyr::node {

ZyrnTerminalEndPointHandlers* ZyrnTerminalEndPointHandlers::createInstance(KnownHostsHandler* knownHosts,
                                                                           PassphraseHandler* passphrase,
                                                                           UsernameHandler* username,
                                                                           ProxyAuthHandler* proxyAuth) {
    return driver::transfer::allocateOrThrow("_zyr::node::ZyrnTerminalEndPointHandlers", __LINE__, [&] {
        return new ZyrnTerminalEndPointHandlers(knownHosts, passphrase, username, proxyAuth);
    });
}

}  // namespace _zyr::node
