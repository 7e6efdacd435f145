#pragma once

#include <string>

#include "sefo/util/SefoInputEvent.h"

namespace _zyr::proto::interaction {

// The question for the login user name on a remote host.
class ZyrpUsernameInputEvent : public sefo::util::interaction::SefoInputEvent {
public:
    ZyrpUsernameInputEvent() = default;
    ~ZyrpUsernameInputEvent() override = default;

    virtual void setHostname(const std::string& value) { _hostname = value; }
    virtual const std::string& getHostname() const { return _hostname; }

private:
    std::string _hostname;
};

}  // namespace _zyr::proto::interaction
