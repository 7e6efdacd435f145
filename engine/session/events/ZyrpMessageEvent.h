#pragma once

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto {

// One message as told to the message event listener; built on the stack for
// one call.
class ZyrpMessageEvent {
public:
    void setMessage(msg::ZyrpMessage* message) { _message = message; }
    msg::ZyrpMessage* getMessage() const { return _message; }

private:
    msg::ZyrpMessage* _message = nullptr;
};

}  // namespace _zyr::proto
