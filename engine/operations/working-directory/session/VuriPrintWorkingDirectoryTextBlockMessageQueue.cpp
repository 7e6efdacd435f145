#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryTextBlockMessageQueue.h"

#include <memory>

#include "engine/operations/VuriInitiator.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::pwd::session::mq {

using _zyr::proto::msg::ZyrpMultipleTextBlockMessage;
using Self = VuriPrintWorkingDirectoryTextBlockMessageQueue;

Self::~VuriPrintWorkingDirectoryTextBlockMessageQueue() {
    delete _buffered;
}

bool Self::_isBundleFull() const {
    return _buffered->_length() >= _maximumSize() || _buffered->getNumberOfTextBlocks() >= _maximumNumber();
}

bool Self::offer(const VuriPrintWorkingDirectoryText& text) {
    if (isFull()) return false;
    if (_buffered != nullptr && !_isBundleFull()) {
        _addBytes(_addRequest(*_buffered, text));
        if (_isBundleFull()) _flushBuffered();
        return true;
    }
    _flushBuffered();
    std::unique_ptr<ZyrpMultipleTextBlockMessage> message(ZyrpMultipleTextBlockMessage::createInstance());
    message->setAfterSignal(_isSignaled());
    _addRequest(*message, text);
    _addBytes(message->_length());
    _buffered = message.release();
    return true;
}

uint32_t Self::_addRequest(ZyrpMultipleTextBlockMessage& message, const VuriPrintWorkingDirectoryText& text) {
    if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    const uint32_t before = message._length();
    const std::unique_ptr<_zyr::proto::ZyrpString> converted(_half->convert(text.text));
    message.setTextBlockSequence(0);
    message.setTextBlockText(converted->getLength(), converted->getBytesPtr());
    message.fixTextBlock();
    return message._length() - before;
}

void Self::_flushBuffered() {
    if (_buffered == nullptr) return;
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                  static_cast<size_t>(_buffered->_length()), static_cast<size_t>(_buffered->getNumberOfTextBlocks()));
    _push(_buffered);
    _buffered = nullptr;
}

}  // namespace _zyr::driver::pwd::session::mq
