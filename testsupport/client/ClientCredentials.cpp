#include "testsupport/client/ClientCredentials.h"

#include <openssl/crypto.h>

#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventHandler.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "sefo/rt/SefoSystem.h"
#include "testsupport/ProgramOption.h"

namespace zyrtest {

namespace {

class NoFurtherPassphrase : public _zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler {
protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const _zyr::proto::interaction::ZyrpPassphraseInputEvent&) override {
        return nullptr;
    }
};

// The choices into an endpoint's option set or a terminal's or a command's
// connection settings, which name them alike.
template <class Settings>
void applyChoices(const std::string& keyFile, bool agent, Settings& properties) {
    const bool publicKeys = agent || !keyFile.empty();
    properties.setLocalPasswordAuthentication(!publicKeys);
    properties.setNumberOfPasswordPrompts(1);
    properties.setPubKeyAuthentication(publicKeys);
    properties.setSshKeyAgent(agent);
    if (!keyFile.empty()) properties.addPrivateKeyFile(keyFile);
}

}  // namespace

bool ClientCredentials::parseOption(const char* word) {
    if (isFlag(word, "agent")) return _agent = true;
    if (!isText(word, "key", _keyFile)) return false;
    if (_keyFile[0] == '/' || _keyFile[0] == '~') return true;
    try {
        _keyFile = sefo::_rt::SefoSystem::getCurrentDirectory() + "/" + _keyFile;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ClientCredentials::applyTo(_zyr::proto::ZyrpSessionProperties& properties, std::string& secret) const {
    const bool publicKeys = _agent || !_keyFile.empty();
    properties.setLocalPasswordAuthentication(!publicKeys);
    properties.setNumberOfPasswordPrompts(1);
    properties.setPubKeyAuthentication(publicKeys);
    properties.setECurvePubKeyAuthentication(publicKeys);
    properties.setSshKeyAgentAuthentication(_agent);
    if (!_keyFile.empty()) properties.setPrivateKeyPathDescriptions({_keyFile});
    properties.setPassphrase(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
}

void ClientCredentials::applyTo(_zyr::node::ZyrnInitiatorProperties& properties) const {
    applyChoices(_keyFile, _agent, properties);
}

void ClientCredentials::applyTo(zyr::terminal::ZyrTerminalConnectProperties& properties) const {
    applyChoices(_keyFile, _agent, properties);
}

void ClientCredentials::applyTo(zyr::command::ZyrCommandProperties& properties) const {
    applyChoices(_keyFile, _agent, properties);
}

_zyr::proto::ZyrpSessionProperties::PassphraseHandler& ClientCredentials::passphraseHandler() {
    static NoFurtherPassphrase handler;
    return handler;
}

}  // namespace zyrtest
