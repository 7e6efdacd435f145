#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpFileMessage.h"

namespace _zyr::proto::msg {

// FILE SYNC RESPONSE, single (0x63) or multiple (0x64): the answers to a
// FILE SYNC REQUEST.
class ZyrpFileSyncResponseMessage : public ZyrpFileMessage {
public:
    virtual uint64_t getNumberOfFileResponses() const = 0;

protected:
    explicit ZyrpFileSyncResponseMessage(ZyrpMessageHeader* header) : ZyrpFileMessage(header) {}
};

}  // namespace _zyr::proto::msg
