#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpFileMessage.h"

namespace _zyr::proto::msg {

// FILE SYNC REQUEST, single (0x43) or multiple (0x44): a synchronising
// transfer's questions about entries that exist under its destination.
class ZyrpFileSyncRequestMessage : public ZyrpFileMessage {
public:
    virtual uint64_t getNumberOfFileRequests() const = 0;

protected:
    explicit ZyrpFileSyncRequestMessage(ZyrpMessageHeader* header) : ZyrpFileMessage(header) {}
};

}  // namespace _zyr::proto::msg
