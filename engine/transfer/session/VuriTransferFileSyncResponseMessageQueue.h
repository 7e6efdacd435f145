#pragma once

#include <cstdint>

#include "engine/operations/VuriBundlingSupportedMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpMultipleFileSyncResponseMessage;
}

namespace _zyr::driver::transfer::session::mq {

// The sending side's answers to the peer's questions about destination
// paths: each a file sequence and, when not 0, the reason, gathered in one
// multiple FILE SYNC RESPONSE up to the maximum number and size. A file
// sequence of 0 only closes a bundle that has no room.
class VuriTransferFileSyncResponseMessageQueue : public _zyr::driver::_session::q::VuriBundlingSupportedMessageQueue {
public:
    ~VuriTransferFileSyncResponseMessageQueue() override;

    // False, changing nothing, when the queue is full.
    virtual bool offer(uint32_t fileSequence, uint16_t reason);
    bool hasBuffered() const override { return _bundle != nullptr; }

protected:
    void _flushBuffered() override;

private:
    bool _hasRoom();
    void _addResponse(_zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage& bundle, uint32_t fileSequence,
                      uint16_t reason);

    _zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage* _bundle = nullptr;
};

}  // namespace _zyr::driver::transfer::session::mq
