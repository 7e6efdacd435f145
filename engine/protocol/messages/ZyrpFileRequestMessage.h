#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpFileMessage.h"

namespace _zyr::proto::msg {

// FILE REQUEST, single (0x41) or multiple (0x42): the files an operation's
// initiator names to its responder, each by its file sequence.
class ZyrpFileRequestMessage : public ZyrpFileMessage {
public:
    virtual uint64_t getNumberOfFileRequests() const = 0;
    // The file bytes that the requested files stand for.
    virtual uint64_t _lengthInFile() = 0;

protected:
    explicit ZyrpFileRequestMessage(ZyrpMessageHeader* header) : ZyrpFileMessage(header) {}
};

}  // namespace _zyr::proto::msg
