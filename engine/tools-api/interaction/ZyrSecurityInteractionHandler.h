#pragma once

#include <string>

namespace zyr::interaction {

// Answers the session's questions while it connects: the user name, the
// passphrase, whether to trust a server key the known-hosts file does not
// hold, and the credentials an HTTP proxy on the way asks for. Each question blocks the asking thread until it is answered; an
// answer that throws is taken as no answer.
class ZyrSecurityInteractionHandler {
public:
    virtual ~ZyrSecurityInteractionHandler() = default;

    // The second text is passed empty.
    virtual std::string onUsernameRequested(const std::string& hostname, const std::string& reserved) = 0;
    // The fifth text is passed empty.
    virtual std::string onPassphraseRequested(const std::string& hostname, const std::string& username,
                                              const std::string& prompt, const std::string& prePrompt,
                                              const std::string& reserved) = 0;
    // True accepts the key. The sixth text is passed empty.
    virtual bool onUnknownServerKeyRequested(const std::string& hostname, const std::string& algorithm,
                                             const std::string& fingerPrint, bool newUnknownHostKey,
                                             bool hitAlternativeKnownHostKey, const std::string& reserved) = 0;
    // The user name and password for the HTTP proxy proxyName (its address,
    // without any credentials) that asks for them in realm; false when there
    // are none, which ends the connect through it. This default has none.
    virtual bool onProxyCredentialsRequested(const std::string& /*proxyName*/, const std::string& /*realm*/,
                                             std::string& /*username*/, std::string& /*password*/) {
        return false;
    }
};

}  // namespace zyr::interaction
