#include "engine/session/filter/ZyrpFilterMessageOrderedQueue.h"

#include <algorithm>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/session/filter/ZyrpFilterWait.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::proto::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::filter::ZyrpFilterMessageOrderedQueue";
}

ZyrpFilterMessageOrderedQueue::ZyrpFilterMessageOrderedQueue(uint32_t capacity, uint64_t lengthLimit, uint32_t nearSpan)
    : _capacity(capacity), _nearSpan(nearSpan), _lengthLimit(lengthLimit) {}

ZyrpFilterMessageOrderedQueue::~ZyrpFilterMessageOrderedQueue() {
    _clearMessages();
}

bool ZyrpFilterMessageOrderedQueue::offer(msg::ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const uint32_t sequence = message->getMessageSequence();
    const uint64_t length = message->_length();
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_running) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        if (!_hasRoom(sequence, length)) return false;
        const auto at = _place(sequence);
        if (at != _held.end() && at->sequence == sequence) return false;
        _held.insert(at, Held{sequence, message, length});
        _heldLength += length;
    }
    _condition.notify_one();
    return true;
}

bool ZyrpFilterMessageOrderedQueue::isDuplicate(uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_distance(sequence) >= 0x80000000U) return true;
    const auto at = _place(sequence);
    return at != _held.end() && at->sequence == sequence;
}

std::vector<ZyrpFilterMessageOrderedQueue::Held>::iterator ZyrpFilterMessageOrderedQueue::_place(uint32_t sequence) {
    // Farthest first, so the next one to hand out is at the back.
    return std::lower_bound(_held.begin(), _held.end(), _distance(sequence),
                            [this](const Held& h, uint32_t d) { return _distance(h.sequence) > d; });
}

msg::ZyrpMessage* ZyrpFilterMessageOrderedQueue::poll() {
    msg::ZyrpMessage* message;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_running || _held.empty() || _held.back().sequence != _nextSequence) return nullptr;
        message = _held.back().message;
        _heldLength -= _held.back().length;
        _held.pop_back();
        ++_nextSequence;
    }
    // Every thread waiting for room looks again: the one whose message has
    // just become the next must not sleep out its slice.
    _condition.notify_all();
    return message;
}

uint32_t ZyrpFilterMessageOrderedQueue::getSequence() {
    std::lock_guard<std::mutex> guard(_lock);
    return _nextSequence;
}

uint32_t ZyrpFilterMessageOrderedQueue::size() {
    std::lock_guard<std::mutex> guard(_lock);
    return static_cast<uint32_t>(_held.size());
}

void ZyrpFilterMessageOrderedQueue::waitForOffer(uint32_t microseconds) {
    std::unique_lock<std::mutex> guard(_lock);
    if (!_running || _held.size() >= _capacity) waitSlice(_condition, guard, microseconds);
}

void ZyrpFilterMessageOrderedQueue::waitForPoll(uint32_t microseconds) {
    std::unique_lock<std::mutex> guard(_lock);
    if (!_running || _held.empty()) waitSlice(_condition, guard, microseconds);
}

bool ZyrpFilterMessageOrderedQueue::_hasRoom(uint32_t sequence, uint64_t length) const {
    const uint32_t distance = _distance(sequence);
    if (_held.size() >= _capacity || distance >= _capacity) return false;
    return distance < _nearSpan || length <= _lengthLimit - std::min(_heldLength, _lengthLimit);
}

void ZyrpFilterMessageOrderedQueue::waitForRoom(msg::ZyrpMessage* message, uint32_t microseconds) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const uint32_t sequence = message->getMessageSequence();
    const uint64_t length = message->_length();
    std::unique_lock<std::mutex> guard(_lock);
    if (_running && !_hasRoom(sequence, length)) waitSlice(_condition, guard, microseconds);
}

void ZyrpFilterMessageOrderedQueue::setLengthLimit(uint64_t bytes) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        _lengthLimit = bytes;
    }
    // An offer waiting for room may fit now.
    _condition.notify_all();
}

void ZyrpFilterMessageOrderedQueue::shutdown() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_held.empty())
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "shutdown messages_left (num=%u).", static_cast<unsigned>(_held.size()));
        _running = false;
        _clearMessages();
        _nextSequence = 0;
    }
    _condition.notify_all();
}

void ZyrpFilterMessageOrderedQueue::_clearMessages() {
    for (const Held& h : _held) releaseMessage(h.message);
    _held.clear();
    _heldLength = 0;
}

}  // namespace _zyr::proto::filter
