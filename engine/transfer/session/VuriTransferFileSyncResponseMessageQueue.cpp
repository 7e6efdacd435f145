#include "engine/transfer/session/VuriTransferFileSyncResponseMessageQueue.h"

#include <memory>

#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::session::mq {

using _zyr::proto::msg::ZyrpMultipleFileSyncResponseMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriTransferFileSyncResponseMessageQueue";
}

VuriTransferFileSyncResponseMessageQueue::~VuriTransferFileSyncResponseMessageQueue() {
    delete _bundle;
}

bool VuriTransferFileSyncResponseMessageQueue::_hasRoom() {
    return _bundle->_length() < _maximumSize() && _bundle->getNumberOfFileResponses() < _maximumNumber();
}

void VuriTransferFileSyncResponseMessageQueue::_addResponse(ZyrpMultipleFileSyncResponseMessage& bundle,
                                                            uint32_t fileSequence, uint16_t reason) {
    bundle.setFileSequence(fileSequence);
    if (reason != 0) bundle.setError(reason);
    bundle.fixFileResponse();
}

bool VuriTransferFileSyncResponseMessageQueue::offer(uint32_t fileSequence, uint16_t reason) {
    if (isFull()) return false;
    if (_bundle != nullptr && _hasRoom()) {
        const uint32_t before = _bundle->_length();
        _addResponse(*_bundle, fileSequence, reason);
        const uint32_t after = _bundle->_length();
        _addBytes(after > before ? after - before : 0);
        if (!_hasRoom()) _flushBuffered();
        return true;
    }
    _flushBuffered();
    if (fileSequence == 0) return true;
    if (_bundle != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrpMultipleFileSyncResponseMessage> bundle(ZyrpMultipleFileSyncResponseMessage::createInstance());
    bundle->setAfterSignal(_isSignaled());
    _addResponse(*bundle, fileSequence, reason);
    _addBytes(bundle->_length());
    _bundle = bundle.release();
    return true;
}

void VuriTransferFileSyncResponseMessageQueue::_flushBuffered() {
    if (_bundle == nullptr) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                  static_cast<size_t>(_bundle->_length()), static_cast<size_t>(_bundle->getNumberOfFileResponses()));
    _push(_bundle);
    _bundle = nullptr;
}

}  // namespace _zyr::driver::transfer::session::mq
