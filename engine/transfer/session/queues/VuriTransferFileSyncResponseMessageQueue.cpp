/*
 * Turns a file sequence and an optional reason into one element of a bundled response, by giving
 * the base's _offerElement a limit test, a writer and whether there is an element to write at all.
 */
#include "engine/transfer/session/queues/VuriTransferFileSyncResponseMessageQueue.h"

namespace _zyr::driver::transfer::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage;

VuriTransferFileSyncResponseMessageQueue::VuriTransferFileSyncResponseMessageQueue()
    : VuriTransferBundlingMessageQueue("_zyr::driver::_session::VuriTransferFileSyncResponseMessageQueue") {}

bool VuriTransferFileSyncResponseMessageQueue::offer(uint32_t fileSequence, uint16_t reason) {
    return _offerElement([this](ZyrpMultipleFileSyncResponseMessage& bundle) { return _withinLimits(bundle); },
                         [&](ZyrpMultipleFileSyncResponseMessage& bundle) {
                             bundle.setFileSequence(fileSequence);
                             // A reason of 0 leaves the error unset.
                             if (reason != 0) bundle.setError(reason);
                             // Comes last, once the sequence and any error are in the element.
                             bundle.fixFileResponse();
                         },
                         fileSequence != 0);
}

}  // namespace _zyr::driver::transfer::session::mq
