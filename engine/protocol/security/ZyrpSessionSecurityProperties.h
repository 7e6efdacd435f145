#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace _zyr::proto::security {

// What the security handlers read and change of a session's settings: the
// kinds of authentication allowed, the pass phrase and its question, and the
// shared key. The session's properties implement it; the handlers borrow
// them for the session's life.
class ZyrpSessionSecurityProperties {
public:
    virtual ~ZyrpSessionSecurityProperties() = default;

    virtual bool isPubKeyAuthenticationPrior() const = 0;
    virtual bool getAuthenticationRetrySupport() const = 0;
    virtual int getNumberOfPasswordPrompts() const = 0;
    virtual bool isLocalPasswordAuthentication() const = 0;
    virtual bool isPamAuthentication() const = 0;
    virtual bool isPubKeyAuthentication() const = 0;
    virtual bool isWinLogonUserAuthentication() const = 0;
    virtual bool getECurvePubKeyAuthentication() const = 0;
    virtual bool getSshKeyAgentAuthentication() const = 0;
    virtual bool getPrivateKeyPathBoundSshKeyAgent() const = 0;
    virtual const std::string& getUsername() const = 0;
    virtual const std::string& getRemoteHostname() const = 0;

    // Whether the block cipher decided for the session encrypts its messages
    // (false for plain mode and while nothing is decided).
    virtual bool isMessageEncryptionDecided() const = 0;

    // The stored pass phrase; erasePassphrase wipes and empties it.
    virtual std::string& getPassphrase() = 0;
    virtual void erasePassphrase() = 0;
    // Asks the user; the answer replaces the stored pass phrase, no answer
    // leaves it as it was. The question names the remote host and user;
    // keyFlag says the pass phrase may also unlock a key.
    virtual void requestPassphrase(const std::string& prompt, const std::string& prePrompt, bool keyFlag) = 0;

    // Keeps a copy of the session's shared key, replacing the previous one.
    virtual void setSharedKey(const void* bytes, uint16_t length) = 0;
};

}  // namespace _zyr::proto::security
