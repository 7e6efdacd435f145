#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"

namespace _zyr::proto::msg {

// FILE SYNC RESPONSE: the answer for each offered synchronisation file. Abstract: a single form carries
// one element, a multiple form a list of them. The session hands either form
// around through this base.
class ZyrpFileSyncResponseMessage : public ZyrpMessage {
public:
    virtual uint64_t getNumberOfFileResponses() = 0;
    virtual void _fix2send() = 0;
    virtual void _validate4recv() = 0;
    virtual void s_send(filter::ZyrpMessageIOFilter* io) = 0;
    virtual void s_recv(filter::ZyrpMessageIOFilter* io) = 0;

protected:
    // Takes over the header.
    explicit ZyrpFileSyncResponseMessage(ZyrpMessageHeader* header) : ZyrpMessage(header) {}
};

}  // namespace _zyr::proto::msg
