#include "engine/transfer/session/queues/VuriTransferAbortMessageQueue.h"

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"

namespace _zyr::driver::transfer::session::mq {

void VuriTransferAbortMessageQueue::_addRequest(_zyr::proto::msg::ZyrpMultipleFileRequestMessage& bundle,
                                                _zyr::driver::transfer::initiator::ZyrdtiFile& file, uint64_t, bool,
                                                bool, bool, uint16_t reason) {
    bundle.setFileSequence(file.getSequence());
    bundle.setFileRequestType(REQUEST_TYPE_);
    if (reason != 0) bundle.setFileAbortReason(reason);
    bundle.fixFileRequest();
}

}  // namespace _zyr::driver::transfer::session::mq
