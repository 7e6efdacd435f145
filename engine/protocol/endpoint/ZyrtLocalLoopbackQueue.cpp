/*
 * Carries messages in one direction, first in first out, each entry holding one reference that
 * passes to whoever polls it. Senders alternate offer and waitForOffer, receivers poll and
 * waitForPoll; the waits do not report why they ended, so callers try again and ask their Visit
 * whether the queue is still open. One lock guards all the state, with separate conditions for a
 * message offered, room made and the last visit ended.
 */
#include "engine/protocol/endpoint/ZyrtLocalLoopbackQueue.h"

#include <chrono>

#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::transport {

using _zyr::proto::msg::ZyrpMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::transport::ZyrtLocalLoopbackQueue";
// Used when a caller passes 0; any other wait is taken as given, even a longer one.
constexpr std::chrono::microseconds LONGEST_WAIT{16000};

// The kinds that travel as objects: everything but the envelopes.
bool travels(const ZyrpMessage& m) {
    return m.isWelcome() || m.isHello() || m.isRequest() || m.isResponse() || m.isFileRequest() || m.isDataChunk() ||
           m.isFileResponse() || m.isFileSyncRequest() || m.isFileSyncResponse() || m.isTextBlock() || m.isSignal() ||
           m.isNop();
}
}  // namespace

// Messages never polled still hold the peer's reference, which is given back here.
ZyrtLocalLoopbackQueue::~ZyrtLocalLoopbackQueue() {
    for (ZyrpMessage* m : _messages) {
        if (m != nullptr) proto::releaseMessage(m);
    }
}

void ZyrtLocalLoopbackQueue::setCapacity(unsigned long long capacity) {
    std::lock_guard<std::mutex> guard(_lock);
    _capacity = capacity;
    // A larger capacity may have made room; the woken senders find out by offering again.
    if (_offerWaiters != 0) _polled.notify_all();
}

bool ZyrtLocalLoopbackQueue::offer(ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (!travels(*message)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unknown message.");
    const uint32_t length = message->_length();
    bool wake;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // The limit is tested before the new length is added. With a capacity of 100 and 90 bytes
        // queued, a 50-byte message still goes in and makes 140; the next is refused. A message
        // larger than the capacity can therefore pass through an empty queue.
        if (_closed || _queuedBytes >= _capacity) return false;
        _messages.push_back(message);
        _queuedBytes += length;
        wake = _pollWaiters != 0;
    }
    // Told once the lock is let go, so that the receiver woken does not
    // block on it again; the caller's visit keeps the queue.
    if (wake) _offered.notify_all();
    return true;
}

ZyrpMessage* ZyrtLocalLoopbackQueue::poll() {
    ZyrpMessage* message = nullptr;
    bool wake;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Closing does not empty the queue, so what is already in it can still be polled.
        if (_messages.empty()) return nullptr;
        message = _messages.front();
        _messages.pop_front();
        if (message == nullptr) {
            throw sefo::_rt::SefoIllegalStateException(
                CLAZZ, __LINE__, "A null pointer for a message was returned, but the queue for them is not empty.");
        }
        // A sender waits only while the queue is full: only the poll that
        // makes room wakes it.
        const bool wasFull = _queuedBytes >= _capacity;
        // Subtracts what offer added, so a message must not change its length while queued.
        _queuedBytes -= message->_length();
        // With a capacity of 100 and 140 bytes queued, polling 30 leaves 110 and wakes nobody;
        // polling 50 more leaves 60 and wakes the senders.
        wake = _offerWaiters != 0 && wasFull && _queuedBytes < _capacity;
    }
    if (wake) _polled.notify_all();
    if (!travels(*message)) {
        // The popped reference has no other owner, so it must be released before the throw.
        proto::releaseMessage(message);
        throw _zyr::proto::msg::ZyrpMessageException(CLAZZ, __LINE__, "Unknown message.");
    }
    return message;
}

void ZyrtLocalLoopbackQueue::waitForOffer(unsigned int microseconds) {
    const std::chrono::microseconds wait = microseconds == 0 ? LONGEST_WAIT : std::chrono::microseconds(microseconds);
    std::unique_lock<std::mutex> guard(_lock);
    // Tested again under the lock, so room made since the failed offer is not slept through.
    if (_queuedBytes < _capacity || _closed) return;
    ++_offerWaiters;
    _polled.wait_for(guard, wait);
    --_offerWaiters;
}

void ZyrtLocalLoopbackQueue::waitForPoll(unsigned int microseconds) {
    const std::chrono::microseconds wait = microseconds == 0 ? LONGEST_WAIT : std::chrono::microseconds(microseconds);
    std::unique_lock<std::mutex> guard(_lock);
    // The flag catches a wakePoller that came between the poll and this wait and would otherwise
    // be missed.
    if (_messages.empty() && !_closed && !_pollerWoken) {
        ++_pollWaiters;
        _offered.wait_for(guard, wait);
        --_pollWaiters;
    }
    // Cleared even when no wait took place, so one wake cuts short at most one wait.
    _pollerWoken = false;
}

void ZyrtLocalLoopbackQueue::wakePoller() {
    std::lock_guard<std::mutex> guard(_lock);
    _pollerWoken = true;
    if (_pollWaiters != 0) _offered.notify_all();
}

void ZyrtLocalLoopbackQueue::close() {
    std::unique_lock<std::mutex> guard(_lock);
    _closed = true;
    _capacity = 0;
    if (_pollWaiters != 0) _offered.notify_all();
    if (_offerWaiters != 0) _polled.notify_all();
    // Waiting releases the lock, which lets visits end. A thread that calls this while holding a
    // Visit of its own would wait forever.
    _left.wait(guard, [this] { return _visits == 0; });
}

ZyrtLocalLoopbackQueue::Visit::Visit(ZyrtLocalLoopbackQueue& queue) : _queue(queue) {
    // The closed test and the count share one lock, so close() either sees this visit or has it
    // refused. A refused visit is never counted, as its destructor does not run.
    std::lock_guard<std::mutex> guard(_queue._lock);
    if (_queue._closed) throw io::ZyrtIOException(CLAZZ, __LINE__, "The local loop-back is closed.");
    ++_queue._visits;
}

ZyrtLocalLoopbackQueue::Visit::~Visit() {
    // Held through the notify, so close() cannot return and let the queue be destroyed while the
    // notify is still running.
    std::lock_guard<std::mutex> guard(_queue._lock);
    // Only close() waits for the visits to end, and only once it has closed
    // the queue.
    if (--_queue._visits == 0 && _queue._closed) _queue._left.notify_all();
}

void ZyrtLocalLoopbackQueue::Visit::checkOpen() const {
    std::lock_guard<std::mutex> guard(_queue._lock);
    if (_queue._closed) throw io::ZyrtIOException(CLAZZ, __LINE__, "The local loop-back is closed.");
}

}  // namespace _zyr::transport
