#pragma once

#include "sefo/util/SefoNotificationEvent.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto::interaction {

// A protocol message that a session is about to send, has sent, failed to
// send or received. The message is not owned and valid only during the call.
class ZyrpMessageEvent : public sefo::util::interaction::SefoNotificationEvent {
public:
    ZyrpMessageEvent() = default;
    ~ZyrpMessageEvent() override = default;

    void setMessage(const msg::ZyrpMessage* value) { _message = value; }
    const msg::ZyrpMessage* getMessage() const { return _message; }

private:
    const msg::ZyrpMessage* _message = nullptr;
};

}  // namespace _zyr::proto::interaction
