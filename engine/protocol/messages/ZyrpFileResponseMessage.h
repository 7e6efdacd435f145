#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpFileMessage.h"

namespace _zyr::proto::msg {

// FILE RESPONSE, single (0x61) or multiple (0x62): the per-file answers to a
// FILE REQUEST.
class ZyrpFileResponseMessage : public ZyrpFileMessage {
public:
    virtual uint64_t getNumberOfFileResponses() const = 0;

protected:
    explicit ZyrpFileResponseMessage(ZyrpMessageHeader* header) : ZyrpFileMessage(header) {}
};

}  // namespace _zyr::proto::msg
