#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/session/properties/ZyrpEnvironmentModifier.h"

namespace _zyr::proto {

// The session properties that the operation table and the operation handlers
// read. The session properties implement it.
class ZyrpSessionSettings {
public:
    ZyrpSessionSettings() = default;
    ZyrpSessionSettings(const ZyrpSessionSettings&) = delete;
    ZyrpSessionSettings& operator=(const ZyrpSessionSettings&) = delete;
    virtual ~ZyrpSessionSettings() = default;

    // Seconds without an operation after which the accepting side ends the
    // session; 0 never.
    virtual uint32_t getIdleTimeout() const = 0;
    // Whether the session is paused while no operation runs.
    virtual bool requirePauseOutOfOperation() const = 0;
    // Version bytes of the established session.
    virtual uint8_t getNegotiatedProtocolVersion() const = 0;
    virtual uint8_t getPeerProtocolVersion() const = 0;
    virtual bool isUsingCallbackScript() const = 0;
    // The directory of the callback script's parameter and result files.
    virtual const std::string& getCallbackScriptDataStorePath() const = 0;
    // The environment modifiers the accepting side answers after the switch
    // to the user's identity, in order; empty unless that set was
    // initialised and fixed.
    virtual std::vector<ZyrpEnvironmentModifier> getEnvironmentVariableModifiersAsResponse() const = 0;
};

}  // namespace _zyr::proto
