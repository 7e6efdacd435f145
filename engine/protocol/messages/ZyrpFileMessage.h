#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"

namespace _zyr::proto::msg {

namespace filter {
class ZyrpMessageIOFilter;
}

// What the session and the endpoints do with every file message, whatever
// its kind and form: settle it once before it is written, write it, and read
// its payload after the header that named its class.
class ZyrpFileMessage : public ZyrpMessage {
public:
    virtual void _fix2send() = 0;
    virtual void _validate4recv() = 0;
    virtual void s_send(filter::ZyrpMessageIOFilter* io) = 0;
    virtual void s_recv(filter::ZyrpMessageIOFilter* io) = 0;

protected:
    explicit ZyrpFileMessage(ZyrpMessageHeader* header) : ZyrpMessage(header) {}
};

}  // namespace _zyr::proto::msg
