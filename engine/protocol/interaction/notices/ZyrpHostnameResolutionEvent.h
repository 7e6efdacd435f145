#pragma once

#include <cstdint>
#include <string>

#include "sefo/util/SefoNotificationEvent.h"

namespace _zyr::proto::interaction {

// A host-name look-up: the name and port asked for, then the look-up's
// result code.
class ZyrpHostnameResolutionEvent : public sefo::util::interaction::SefoNotificationEvent {
public:
    ZyrpHostnameResolutionEvent() = default;
    ~ZyrpHostnameResolutionEvent() override = default;

    void setInput(const std::string& hostname, uint16_t portNumber) {
        _hostname = hostname;
        _portNumber = portNumber;
    }
    void setResult(int32_t value) { _result = value; }
    const std::string& getHostname() const { return _hostname; }
    uint16_t getPortNumber() const { return _portNumber; }
    // The look-up's result code.
    int32_t getErrno() const { return _result; }

private:
    std::string _hostname;
    uint16_t _portNumber = 0;
    int32_t _result = 0;
};

}  // namespace _zyr::proto::interaction
