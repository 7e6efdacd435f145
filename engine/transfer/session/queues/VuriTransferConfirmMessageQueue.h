#pragma once

#include "engine/transfer/session/queues/VuriTransferFileRequestMessageQueue.h"

namespace _zyr::driver::transfer::session::mq {

// Offers accepted files for transfer: each element holds the file's
// sequence, request type 2, its attributes read again (owner and group
// names with by names), its length, its modification time when asked for,
// its digest when it has one and the resume-request flag.
class VuriTransferConfirmMessageQueue : public VuriTransferFileRequestMessageQueue {
public:
    static constexpr uint8_t REQUEST_TYPE_ = 2;

protected:
    void _addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                     _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t length, bool noApplicationIO,
                     bool withModificationTime, bool byNames, uint16_t reason) override;
};

}  // namespace _zyr::driver::transfer::session::mq
