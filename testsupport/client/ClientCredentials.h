#pragma once
// How the test client authenticates. By default with the password it read
// from standard input; with key=FILE by signing with the private key in
// FILE, the line read being the key's passphrase (empty for a key that is
// not encrypted); with agent by signing through the ssh-agent that
// SSH_AUTH_SOCK names. key=FILE and agent may be given together.
#include <string>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace zyr::terminal {
class ZyrTerminalConnectProperties;
}
namespace zyr::command {
class ZyrCommandProperties;
}

namespace zyrtest {

class ClientCredentials {
public:
    // False for a word that is not one of the credential options. A key
    // file named by a relative path is taken from the current directory; a
    // leading "~" names a home directory.
    bool parseOption(const char* word);

    // Sets the session's authentication from the secret read from standard
    // input, which is wiped here.
    void applyTo(_zyr::proto::ZyrpSessionProperties& properties, std::string& secret) const;
    // The same choices for an operation whose endpoint makes its session
    // from an option set; the secret then answers the passphrase question.
    void applyTo(_zyr::node::ZyrnInitiatorProperties& properties) const;
    // And for a terminal or a command, whose passphrase question the
    // secret answers.
    void applyTo(zyr::terminal::ZyrTerminalConnectProperties& properties) const;
    void applyTo(zyr::command::ZyrCommandProperties& properties) const;

    // The passphrase question's answer: none, since standard input was read
    // once, up front, and is not read again.
    static _zyr::proto::ZyrpSessionProperties::PassphraseHandler& passphraseHandler();

private:
    std::string _keyFile;
    bool _agent = false;
};

}  // namespace zyrtest
