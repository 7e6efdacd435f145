#include "engine/operations/VuriSessionSettings.h"

#include "engine/session/ZyrpSessionProperties.h"

namespace _zyr::driver::_session {

uint32_t VuriSessionSettings::getIdleTimeout() const {
    return _properties == nullptr ? 0 : _properties->getIdleTimeout();
}

bool VuriSessionSettings::requirePauseOutOfOperation() const {
    return _properties != nullptr && _properties->requirePauseOutOfOperation();
}

uint8_t VuriSessionSettings::getNegotiatedProtocolVersion() const {
    return _properties == nullptr ? 0 : _properties->getNegotiatedProtocolVersion();
}

uint8_t VuriSessionSettings::getPeerProtocolVersion() const {
    return _properties == nullptr ? 0 : _properties->getPeerProtocolVersion();
}

bool VuriSessionSettings::isUsingCallbackScript() const {
    return _properties != nullptr && _properties->isUsingCallbackScript();
}

std::string VuriSessionSettings::getCallbackScriptDataStorePath() const {
    return _properties == nullptr ? std::string() : _properties->getCallbackScriptDataStorePath();
}

std::vector<_zyr::proto::ZyrpEnvironmentModifier> VuriSessionSettings::getEnvironmentVariableModifiersAsResponse()
    const {
    std::vector<_zyr::proto::ZyrpEnvironmentModifier> modifiers;
    if (_properties == nullptr) return modifiers;
    _zyr::proto::ZyrpEnvironmentVariableModifierSet& set = _properties->getEnvironmentVariableModifierSetAsResponse();
    if (!set.isInitialized() || !set.isFixed()) return modifiers;
    set.resetIterator();
    while (set.hasNext()) {
        _zyr::proto::ZyrpEnvironmentModifier m;
        set.next(m.command, m.flag, m.name, m.value, m.errorCode);
        modifiers.push_back(std::move(m));
    }
    return modifiers;
}

}  // namespace _zyr::driver::_session
