#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/transfer/session/queues/VuriTransferBundlingMessageQueue.h"

namespace _zyr::driver::transfer::session::mq {

// The sending side's answers to the peer's questions about destination
// paths: each a file sequence and, when not 0, the reason, gathered in one
// multiple FILE SYNC RESPONSE up to the maximum number and size. A file
// sequence of 0 only closes a bundle that has no room.
class VuriTransferFileSyncResponseMessageQueue
    : public VuriTransferBundlingMessageQueue<_zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage> {
public:
    VuriTransferFileSyncResponseMessageQueue();

    // False, changing nothing, when the queue is full.
    virtual bool offer(uint32_t fileSequence, uint16_t reason);
};

}  // namespace _zyr::driver::transfer::session::mq
