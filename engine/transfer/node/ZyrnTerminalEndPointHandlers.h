#pragma once

#include "engine/operations/endpoint/ZyrnHandlers.h"

namespace _zyr::node {

// The questions a terminal's session asks while it connects and logs in:
// whether a new host key is trusted, a passphrase and a user name. Each
// handler is borrowed and may be null; a terminal never asks for a
// WebSocket proxy's credentials through a handler.
class ZyrnTerminalEndPointHandlers : public ZyrnHandlers {
public:
    // A new set owned by the caller. Memory running out throws
    // SefoStdException.
    static ZyrnTerminalEndPointHandlers* createInstance(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                                        UsernameHandler* username);

private:
    ZyrnTerminalEndPointHandlers(KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                 UsernameHandler* username)
        : ZyrnHandlers(knownHosts, passphrase, username, nullptr) {}
};

}  // namespace _zyr::node
