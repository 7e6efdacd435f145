#pragma once

#include <string>
#include <vector>

#include "engine/session/ZyrpSessionSettings.h"

namespace _zyr::proto {
class ZyrpSessionProperties;
}

namespace _zyr::driver::_session {

// The session properties as the session's operation table reads them. A
// driver-side operation handler keeps one for the session part of itself;
// it refers to the properties without owning them, and every answer is
// read from them when asked. Without properties the answers are those of an
// unconfigured session.
class VuriSessionSettings : public _zyr::proto::ZyrpSessionSettings {
public:
    explicit VuriSessionSettings(_zyr::proto::ZyrpSessionProperties* properties) : _properties(properties) {}

    uint32_t getIdleTimeout() const override;
    bool requirePauseOutOfOperation() const override;
    uint8_t getNegotiatedProtocolVersion() const override;
    uint8_t getPeerProtocolVersion() const override;
    bool isUsingCallbackScript() const override;
    std::string getCallbackScriptDataStorePath() const override;
    std::vector<_zyr::proto::ZyrpEnvironmentModifier> getEnvironmentVariableModifiersAsResponse() const override;

private:
    _zyr::proto::ZyrpSessionProperties* _properties;
};

}  // namespace _zyr::driver::_session
