#pragma once

#include <cstdint>
#include <string>

#include "sefo/util/SefoNotificationEvent.h"

namespace _zyr::proto::interaction {

// The start and the end of a session's authentication: the remote host, the
// user and, when it failed, the reason. It never carries the passphrase.
class ZyrpAuthenticationEvent : public sefo::util::interaction::SefoNotificationEvent {
public:
    ZyrpAuthenticationEvent() = default;
    ~ZyrpAuthenticationEvent() override = default;

    void setHostname(const std::string& value) { _hostname = value; }
    const std::string& getHostname() const { return _hostname; }
    void setUsername(const std::string& value) { _username = value; }
    const std::string& getUsername() const { return _username; }
    void setReason(uint16_t value) { _reason = value; }
    uint16_t getReason() const { return _reason; }

private:
    std::string _hostname;
    std::string _username;
    uint16_t _reason = 0;
};

}  // namespace _zyr::proto::interaction
