#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpFileMessage.h"

namespace _zyr::proto::msg {

// TEXT BLOCK, single (0x53) or multiple (0x54): text an operation's initiator
// produces for its responder to show.
class ZyrpTextBlockMessage : public ZyrpFileMessage {
public:
    virtual uint64_t getNumberOfTextBlocks() const = 0;

protected:
    explicit ZyrpTextBlockMessage(ZyrpMessageHeader* header) : ZyrpFileMessage(header) {}
};

}  // namespace _zyr::proto::msg
