#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"

namespace _zyr::proto::msg {

// FILE REQUEST: the files an operation asks the peer to take or to send. Abstract: a single form carries
// one element, a multiple form a list of them. The session hands either form
// around through this base.
class ZyrpFileRequestMessage : public ZyrpMessage {
public:
    virtual uint64_t getNumberOfFileRequests() = 0;
    // The total file length the requested elements stand for.
    virtual uint64_t _lengthInFile() = 0;
    virtual void _fix2send() = 0;
    virtual void _validate4recv() = 0;
    virtual void s_send(filter::ZyrpMessageIOFilter* io) = 0;
    virtual void s_recv(filter::ZyrpMessageIOFilter* io) = 0;

protected:
    // Takes over the header.
    explicit ZyrpFileRequestMessage(ZyrpMessageHeader* header) : ZyrpMessage(header) {}
};

}  // namespace _zyr::proto::msg
