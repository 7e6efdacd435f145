#include "engine/operations/chattr/session/VuriChangeAttributeNotifyMessageQueue.h"

#include <memory>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/chattr/VuriChangeAttributeFile.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::chattr::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
using W = VuriChangeAttributeWire;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::chattr::session::mq::VuriChangeAttributeNotifyMessageQueue";
}

bool VuriChangeAttributeNotifyMessageQueue::offer(const VuriChangeAttributeFile& file, uint16_t reason) {
    return _offerElement([&](ZyrpMultipleFileRequestMessage& message) { return _addRequest(message, file, reason); });
}

uint32_t VuriChangeAttributeNotifyMessageQueue::_addRequest(ZyrpMultipleFileRequestMessage& message,
                                                            const VuriChangeAttributeFile& file, uint16_t reason) {
    if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const uint32_t before = message._length();
    message.setFileSequence(file.getSequence());
    message.setSourceIndex(file.getSourceIndex());
    message.setChangeFileAttributesRequestType(W::REQUEST_NOTIFY_);
    if (file.isModified()) message.setChangeFileAttributesRequestFlags(W::FLAG_MODIFIED_);
    const std::unique_ptr<_zyr::proto::ZyrpString> path(_half->convert(file.getSpecifier()));
    message.setChangeFileAttributesRequestPath('/', path->getLength(), path->getBytesPtr());
    if (reason != 0) message.setFileAbortReason(reason);
    message.fixFileRequest();
    return message._length() - before;
}

}  // namespace _zyr::driver::chattr::session::mq
