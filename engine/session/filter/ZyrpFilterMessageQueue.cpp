/*
 * A bounded hand-off in which messages move through a ring of slots and the running sums of their
 * lengths decide who has to wait. Producers add in offer and the consumer takes in poll, both
 * under _lock, and each change wakes the waiters so that they test their condition again. Content
 * is counted apart from the total, and the last content taken stays on the books until the
 * consumer's next poll or waitForPoll. After shutdown an offer throws and a poll returns null.
 */
#include "engine/session/filter/ZyrpFilterMessageQueue.h"

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/session/filter/ZyrpFilterWait.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::proto::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::filter::ZyrpFilterMessageQueue";

bool isContent(const msg::ZyrpMessage& message) {
    return message.isDataChunk() || message.isDataChunkAsNonEncoded() || message.isTextBlock();
}
}  // namespace

ZyrpFilterMessageQueue::~ZyrpFilterMessageQueue() {
    _clearMessages();
}

bool ZyrpFilterMessageQueue::offer(msg::ZyrpMessage* message, bool unbounded) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Both are read once, before the lock, and kept in the slot, so poll takes off exactly what
    // was added here even if the message has changed by then.
    const uint64_t length = message->_length();
    const bool content = isContent(*message);
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_running) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        if (!unbounded && _isFull()) return false;
        if (_count == _ring.size()) {
            // Grow the ring, oldest first from slot 0.
            std::vector<Slot> wider;
            wider.reserve(_ring.empty() ? 8 : _ring.size() * 2);
            // With 8 full slots and _head at 6, slots 6, 7 and then 0 to 5 are copied. The new
            // ring is stretched to its capacity afterwards because its size is the modulus of each
            // index.
            for (uint32_t i = 0; i < _count; ++i) wider.push_back(_ring[(_head + i) % _ring.size()]);
            wider.resize(wider.capacity());
            _ring.swap(wider);
            _head = 0;
        }
        _ring[(_head + _count) % _ring.size()] = Slot{message, length, content};
        ++_count;
        _totalLength += length;
        if (content) _contentLength += length;
    }
    _condition.notify_all();
    return true;
}

bool ZyrpFilterMessageQueue::_handBack() {
    const bool held = _inHand != 0;
    _inHand = 0;
    return held;
}

msg::ZyrpMessage* ZyrpFilterMessageQueue::poll() {
    msg::ZyrpMessage* message = nullptr;
    bool changed = false;
    bool fell = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Comes before a new length goes into _inHand, and counts even when nothing is queued: it
        // may be just what a producer in waitForContentRoom waits for.
        changed = _handBack();
        if (_running && _count != 0) {
            const Slot slot = _ring[_head];
            _head = (_head + 1) % _ring.size();
            --_count;
            _totalLength -= slot.length;
            if (slot.content) {
                _contentLength -= slot.length;
                _inHand = slot.length;
            }
            message = slot.message;
            changed = true;
            // With no waiter _lengthWaitedFor is 0, and no unsigned length is below that, so
            // _lengthFell stays quiet.
            fell = _totalLength < _lengthWaitedFor;
        }
    }
    if (changed) _condition.notify_all();
    if (fell) _lengthFell.notify_all();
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
    std::unique_lock<std::mutex> guard(_lock);
    if (_handBack()) _condition.notify_all();
    if (_blocksPoll()) waitSlice(_condition, guard, microseconds);
}

bool ZyrpFilterMessageQueue::hasRoomForContent(uint64_t bound) {
    std::lock_guard<std::mutex> guard(_lock);
    return _fitsContent(bound);
}

void ZyrpFilterMessageQueue::waitForContentRoom(uint32_t microseconds, uint64_t bound) {
    std::unique_lock<std::mutex> guard(_lock);
    if (_running && !_fitsContent(bound)) waitSlice(_condition, guard, microseconds);
}

bool ZyrpFilterMessageQueue::waitForLengthBelow(uint32_t microseconds, uint64_t bound) {
    std::unique_lock<std::mutex> guard(_lock);
    if (!_running || _totalLength < bound) return true;
    // For a bound of 1000 a poll wakes the producer once the total is below 500. For a bound of 1
    // the half would be 0, the mark for no waiter, hence the 1.
    _lengthWaitedFor = bound / 2 == 0 ? 1 : bound / 2;
    waitSlice(_lengthFell, guard, microseconds);
    _lengthWaitedFor = 0;
    return !_running || _totalLength < bound;
}

void ZyrpFilterMessageQueue::shutdown() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _running = false;
        _clearMessages();
    }
    _condition.notify_all();
    _lengthFell.notify_all();
}

void ZyrpFilterMessageQueue::_clearMessages() {
    // Runs with the lock held in shutdown but without it in the destructor, so no other thread may
    // still use the queue then. An empty ring is not indexed, as _count is 0.
    for (uint32_t i = 0; i < _count; ++i) {
        releaseMessage(_ring[(_head + i) % _ring.size()].message);
    }
    _count = 0;
    _totalLength = 0;
    _contentLength = 0;
    _inHand = 0;
    _head = 0;
}

}  // namespace _zyr::proto::filter
