#pragma once

#include <cstdint>
#include <string>

#include "sefo/util/SefoNotificationEvent.h"

namespace _zyr::proto::interaction {

// A step in opening a connection: the address being connected (numeric for
// TCP), the port, the errno after a failure and, for a secure WebSocket, the
// TLS cipher.
class ZyrpConnectionEvent : public sefo::util::interaction::SefoNotificationEvent {
public:
    ZyrpConnectionEvent() = default;
    ~ZyrpConnectionEvent() override = default;

    void setHostname(const std::string& value) { _hostname = value; }
    const std::string& getHostname() const { return _hostname; }
    void setPortNumber(uint16_t value) { _portNumber = value; }
    uint16_t getPortNumber() const { return _portNumber; }
    void setErrno(int32_t value) { _errno = value; }
    int32_t getErrno() const { return _errno; }
    void setWssCipherName(const std::string& value) { _wssCipherName = value; }
    const std::string& getWssCipherName() const { return _wssCipherName; }
    void setWssCipherDescription(const std::string& value) { _wssCipherDescription = value; }
    const std::string& getWssCipherDescription() const { return _wssCipherDescription; }

private:
    std::string _hostname;
    uint16_t _portNumber = 0;
    int32_t _errno = 0;
    std::string _wssCipherName;
    std::string _wssCipherDescription;
};

}  // namespace _zyr::proto::interaction
