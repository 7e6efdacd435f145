#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpFileMessage.h"

namespace _zyr::proto::msg {

// DATA CHUNK, single (0x51) or multiple (0x52): pieces of files' content.
class ZyrpDataChunkMessage : public ZyrpFileMessage {
public:
    virtual uint64_t getNumberOfDataChunkSlices() const = 0;

protected:
    explicit ZyrpDataChunkMessage(ZyrpMessageHeader* header) : ZyrpFileMessage(header) {}
};

}  // namespace _zyr::proto::msg
