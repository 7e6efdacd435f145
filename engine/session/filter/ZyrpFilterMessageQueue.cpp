#include "engine/session/filter/ZyrpFilterMessageQueue.h"

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/session/filter/ZyrpFilterWait.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::filter::ZyrpFilterMessageQueue";
}

ZyrpFilterMessageQueue::~ZyrpFilterMessageQueue() {
    _clearMessages();
}

bool ZyrpFilterMessageQueue::offer(msg::ZyrpMessage* message, bool unbounded) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const uint64_t length = message->_length();
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_running) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        if (!unbounded && _isFull()) return false;
        if (_count == _ring.size()) {
            // Grow the ring, oldest first from slot 0.
            std::vector<Slot> wider;
            wider.reserve(_ring.empty() ? 8 : _ring.size() * 2);
            for (uint32_t i = 0; i < _count; ++i) wider.push_back(_ring[(_head + i) % _ring.size()]);
            wider.resize(wider.capacity());
            _ring.swap(wider);
            _head = 0;
        }
        _ring[(_head + _count) % _ring.size()] = Slot{message, length};
        ++_count;
        _totalLength += length;
    }
    _condition.notify_all();
    return true;
}

msg::ZyrpMessage* ZyrpFilterMessageQueue::poll() {
    msg::ZyrpMessage* message;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_running || _count == 0) return nullptr;
        const Slot slot = _ring[_head];
        _head = (_head + 1) % _ring.size();
        --_count;
        _totalLength -= slot.length;
        message = slot.message;
    }
    _condition.notify_all();
    return message;
}

uint32_t ZyrpFilterMessageQueue::size() {
    std::lock_guard<std::mutex> guard(_lock);
    return _count;
}

void ZyrpFilterMessageQueue::_waitWhile(uint32_t microseconds, bool (ZyrpFilterMessageQueue::*blocked)() const) {
    std::unique_lock<std::mutex> guard(_lock);
    if ((this->*blocked)()) waitSlice(_condition, guard, microseconds);
}

void ZyrpFilterMessageQueue::waitForOffer(uint32_t microseconds) {
    _waitWhile(microseconds, &ZyrpFilterMessageQueue::_blocksOffer);
}

void ZyrpFilterMessageQueue::waitForPoll(uint32_t microseconds) {
    _waitWhile(microseconds, &ZyrpFilterMessageQueue::_blocksPoll);
}

void ZyrpFilterMessageQueue::shutdown() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _running = false;
        _clearMessages();
    }
    _condition.notify_all();
}

void ZyrpFilterMessageQueue::_clearMessages() {
    for (uint32_t i = 0; i < _count; ++i) {
        msg::ZyrpMessage* message = _ring[(_head + i) % _ring.size()].message;
        if (message->release()) delete message;
    }
    _count = 0;
    _totalLength = 0;
    _head = 0;
}

}  // namespace _zyr::proto::filter
