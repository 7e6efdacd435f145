#include "engine/transfer/session/queues/VuriTransferFileSyncRequestMessageQueue.h"

#include <memory>

#include "engine/operations/VuriStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileSyncRequestMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriTransferSyncFileRequestMessageQueue";
}  // namespace

VuriTransferFileSyncRequestMessageQueue::VuriTransferFileSyncRequestMessageQueue()
    : VuriTransferBundlingMessageQueue(CLAZZ) {}

bool VuriTransferFileSyncRequestMessageQueue::offer(uint32_t sequence, const std::string& specifier,
                                                    uint16_t abortReason) {
    return _offer(sequence, specifier, abortReason, false);
}

bool VuriTransferFileSyncRequestMessageQueue::offerNotify(uint32_t sequence, const std::string& specifier,
                                                          uint16_t abortReason) {
    return _offer(sequence, specifier, abortReason, true);
}

std::unique_ptr<_zyr::proto::ZyrpString> VuriTransferFileSyncRequestMessageQueue::pathOf(
    const std::string& specifier) const {
    if (_converter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return std::unique_ptr<_zyr::proto::ZyrpString>(_converter->convert(specifier));
}

bool VuriTransferFileSyncRequestMessageQueue::_offer(uint32_t sequence, const std::string& specifier,
                                                     uint16_t abortReason, bool notify) {
    if (isFull()) return false;
    const std::unique_ptr<_zyr::proto::ZyrpString> path = pathOf(specifier);
    return _offerElement([this](ZyrpMultipleFileSyncRequestMessage& bundle) { return _withinLimits(bundle); },
                         [&](ZyrpMultipleFileSyncRequestMessage& bundle) {
                             bundle.setFileSequence(sequence);
                             bundle.setPath(PATH_SEPARATOR, path->getLength(), path->getBytesPtr());
                             if (abortReason != 0) bundle.setFileAbortReason(abortReason);
                             if (notify) bundle.setType(TYPE_NOTIFY_);
                             bundle.fixFileSyncRequest();
                         });
}

}  // namespace _zyr::driver::transfer::session::mq
