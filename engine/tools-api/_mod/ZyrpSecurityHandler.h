#pragma once

#include <atomic>
#include <memory>

#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventHandler.h"

namespace zyr::interaction {
class ZyrSecurityInteractionHandler;
}

namespace zyr::_mod {

// The session's questions (server key, passphrase, user name, an HTTP
// proxy's credentials), each asked of the public security handler (borrowed, may be null: then no
// question gets an answer). A handler that throws gives no answer, with one
// INFO line. Once the abort flag is up no question is asked, and an answer
// that comes after it is dropped, so an abort ends the connect at its next
// question. Answers are never logged; the adapter's copy of a text answer is
// wiped.
class ZyrpSecurityHandler {
public:
    // passphraseGiven goes up with the first passphrase answered.
    ZyrpSecurityHandler(interaction::ZyrSecurityInteractionHandler* handler, const std::atomic<bool>* aborted,
                        std::atomic<bool>* passphraseGiven);
    ~ZyrpSecurityHandler();
    ZyrpSecurityHandler(const ZyrpSecurityHandler&) = delete;
    ZyrpSecurityHandler& operator=(const ZyrpSecurityHandler&) = delete;

    _zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler*
    getKnownHostsKeyConfirmationEventHandler();
    _zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler* getPassphraseInputEventHandler();
    _zyr::proto::interaction::handler::ZyrpUsernameInputEventHandler* getUsernameInputEventHandler();
    _zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler*
    getWebSocketProxyAuthenticationEventHandler();

    class KnownHosts;
    class Passphrase;
    class Username;
    class ProxyCredentials;

private:
    std::unique_ptr<KnownHosts> _knownHosts;
    std::unique_ptr<Passphrase> _passphrase;
    std::unique_ptr<Username> _username;
    std::unique_ptr<ProxyCredentials> _proxyCredentials;
};

}  // namespace zyr::_mod
