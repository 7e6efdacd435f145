#include "engine/operations/mkd/session/VuriMakeDirectoryNotifyMessageQueue.h"

#include <memory>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/mkd/VuriMakeDirectoryDirectory.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::mkd::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
using W = VuriMakeDirectoryWire;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::mkd::session::mq::VuriMakeDirectoryNotifyMessageQueue";
}

bool VuriMakeDirectoryNotifyMessageQueue::offer(const VuriMakeDirectoryDirectory& directory, uint16_t reason) {
    return _offerElement(
        [&](ZyrpMultipleFileRequestMessage& message) { return _addRequest(message, directory, reason); });
}

uint32_t VuriMakeDirectoryNotifyMessageQueue::_addRequest(ZyrpMultipleFileRequestMessage& message,
                                                          const VuriMakeDirectoryDirectory& directory,
                                                          uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "_addRequest : %p, %p, %u", static_cast<void*>(&message),
                  static_cast<const void*>(&directory), reason);
    if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const uint32_t before = message._length();
    message.setFileSequence(directory.getSequence());
    message.setSourceIndex(directory.getSourceIndex());
    message.setMakeDirectoryRequestType(W::REQUEST_NOTIFY_);
    if (directory.created) message.setMakeDirectoryRequestFlags(W::FLAG_CREATED_);
    if (directory.parentCreated) message.setMakeDirectoryRequestFlags(W::FLAG_PARENT_CREATED_);
    if (directory.alreadyExists) message.setMakeDirectoryRequestFlags(W::FLAG_ALREADY_EXISTS_);
    const std::unique_ptr<_zyr::proto::ZyrpString> path(_half->convert(directory.getSpecifier()));
    message.setMakeDirectoryRequestPath('/', path->getLength(), path->getBytesPtr());
    if (reason != 0) message.setFileAbortReason(reason);
    message.fixFileRequest();
    return message._length() - before;
}

}  // namespace _zyr::driver::mkd::session::mq
