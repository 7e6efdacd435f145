#pragma once

#include "engine/transfer/session/queues/VuriTransferFileRequestMessageQueue.h"

namespace _zyr::driver::transfer::session::mq {

// Tells the peer that the sending side gave up files: each element holds
// the file's sequence, request type 4 and the reason when there is one.
class VuriTransferAbortMessageQueue : public VuriTransferFileRequestMessageQueue {
public:
    static constexpr uint8_t REQUEST_TYPE_ = 4;

protected:
    void _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                     _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t length, bool noApplicationIO,
                     bool withModificationTime, bool byNames, uint16_t reason) override;
};

}  // namespace _zyr::driver::transfer::session::mq
