#include "engine/operations/mkd/session/VuriMakeDirectoryNotifyMessageQueue.h"

#include <memory>

#include "engine/operations/VuriInitiator.h"
#include "engine/operations/mkd/VuriMakeDirectoryDirectory.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::mkd::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
using W = VuriMakeDirectoryWire;
using Self = VuriMakeDirectoryNotifyMessageQueue;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::mkd::session::mq::VuriMakeDirectoryNotifyMessageQueue";
}

Self::~VuriMakeDirectoryNotifyMessageQueue() {
    delete _buffered;
}

bool Self::offer(const VuriMakeDirectoryDirectory& directory, uint16_t reason) {
    if (isFull()) return false;
    if (_buffered != nullptr && _buffered->_length() < _maximumSize() &&
        _buffered->getNumberOfFileRequests() < _maximumNumber()) {
        _addBytes(_addRequest(*_buffered, directory, reason));
        if (_buffered->_length() >= _maximumSize() || _buffered->getNumberOfFileRequests() >= _maximumNumber())
            _flushBuffered();
        return true;
    }
    _flushBuffered();
    std::unique_ptr<ZyrpMultipleFileRequestMessage> message(ZyrpMultipleFileRequestMessage::createInstance());
    message->setAfterSignal(_isSignaled());
    _addRequest(*message, directory, reason);
    _addBytes(message->_length());
    _buffered = message.release();
    return true;
}

uint32_t Self::_addRequest(ZyrpMultipleFileRequestMessage& message, const VuriMakeDirectoryDirectory& directory,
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

void Self::_flushBuffered() {
    if (_buffered == nullptr) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                  static_cast<size_t>(_buffered->_length()), static_cast<size_t>(_buffered->getNumberOfFileRequests()));
    _push(_buffered);
    _buffered = nullptr;
}

}  // namespace _zyr::driver::mkd::session::mq
