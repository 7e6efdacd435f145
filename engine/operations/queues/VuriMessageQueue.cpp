#include "engine/operations/queues/VuriMessageQueue.h"

#include "engine/protocol/framing/ZyrpMessage.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::driver::_session::q {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::q::VuriMessageQueue";
}  // namespace

VuriMessageQueue::~VuriMessageQueue() {
    _clear();
}

bool VuriMessageQueue::isFull() const {
    return _count >= FULL_COUNT_ && _byteTotal > FULL_BYTES_;
}

_zyr::proto::msg::ZyrpMessage* VuriMessageQueue::poll() {
    if (_messages.empty()) return nullptr;
    _zyr::proto::msg::ZyrpMessage* message = _messages.front();
    if (message == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _messages.pop_front();
    --_count;
    const uint64_t length = message->_length();
    _byteTotal = length > _byteTotal ? 0 : _byteTotal - length;
    return message;
}

void VuriMessageQueue::_push(_zyr::proto::msg::ZyrpMessage* message) {
    if (message == nullptr) return;
    _messages.push_back(message);
    ++_count;
}

void VuriMessageQueue::_offerMade(_zyr::proto::msg::ZyrpMessage* message) {
    message->setAfterSignal(_signaled);
    _addBytes(message->_length());
    _push(message);
}

void VuriMessageQueue::setSignaled() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_signaled ...");
    _signaled = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_signaled done.");
}

void VuriMessageQueue::abort() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "abort ...");
    _clear();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "abort done.");
}

void VuriMessageQueue::_clear() {
    while (!_messages.empty()) {
        _zyr::proto::releaseMessage(_messages.front());
        _messages.pop_front();
    }
    _count = 0;
    _byteTotal = 0;
}

}  // namespace _zyr::driver::_session::q
