#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto::filter {

// The first-in first-out hand-off between two stage threads of one channel.
// It is full when it holds at least 4 messages and their lengths add up to
// more than 16 MiB - 1, so four messages of any size always fit. It owns what
// it holds. The slots are a ring that only grows: once warm, an offer and a
// poll allocate nothing.
class ZyrpFilterMessageQueue {
public:
    static constexpr uint32_t FULL_COUNT_ = 4;
    static constexpr uint64_t FULL_LENGTH_ = 0xFFFFFF;

    ZyrpFilterMessageQueue() = default;
    ZyrpFilterMessageQueue(const ZyrpFilterMessageQueue&) = delete;
    ZyrpFilterMessageQueue& operator=(const ZyrpFilterMessageQueue&) = delete;
    virtual ~ZyrpFilterMessageQueue();

    // False, without taking the message, when full, unless unbounded: a
    // stage that runs on the thread that drains the queue has nobody to
    // wait for. A null message is SefoNullPointerException, a shut-down
    // queue SefoIllegalStateException.
    bool offer(msg::ZyrpMessage* message, bool unbounded = false);
    // The oldest message, now the caller's; null when empty or shut down.
    // The caller's coming back (a poll, a wait for a message) says that it
    // is done with the message it took before.
    msg::ZyrpMessage* poll();
    uint32_t size();
    // Each waits once, at most the given microseconds (0 means 16 ms), while
    // the queue is full (or empty) or shut down, and returns at once
    // otherwise; an offer, a poll or the shutdown ends the wait.
    void waitForOffer(uint32_t microseconds);
    void waitForPoll(uint32_t microseconds);

    // Whether a content message (a DATA CHUNK, alone or in an envelope, or
    // a TEXT BLOCK) fits under a bound of bytes: the content queued and the
    // content the consumer still has in hand stay below it, or there is
    // neither. A stage in front of a limited transport takes content only
    // while it fits, so that what waits ahead of the transport is a moment
    // of it, not the 16 MiB the queue holds otherwise.
    bool hasRoomForContent(uint64_t bound);
    // One wait as above while content does not fit under the bound.
    void waitForContentRoom(uint32_t microseconds, uint64_t bound);
    // Whether the messages queued add up to less than bound (or the queue
    // is shut down); while they do not, after one wait as above, which
    // polls end only once they add up to less than half of it, so that the
    // one producer that waits so refills half the bound per wake-up.
    bool waitForLengthBelow(uint32_t microseconds, uint64_t bound);
    // Deletes what is queued and wakes every waiter.
    void shutdown();

private:
    struct Slot {
        msg::ZyrpMessage* message;
        uint64_t length;
        bool content;
    };

    bool _isFull() const { return _count >= FULL_COUNT_ && _totalLength > FULL_LENGTH_; }
    void _clearMessages();
    void _waitWhile(uint32_t microseconds, bool (ZyrpFilterMessageQueue::*blocked)() const);
    bool _blocksOffer() const { return !_running || _isFull(); }
    bool _blocksPoll() const { return !_running || _count == 0; }
    bool _fitsContent(uint64_t bound) const {
        const uint64_t ahead = _contentLength + _inHand;
        return ahead == 0 || ahead < bound;
    }
    // The consumer is done with what it took; true when that was content.
    bool _handBack();

    bool _running = true;
    uint64_t _totalLength = 0;
    uint32_t _count = 0;
    // The length of the content queued, and of the content the consumer
    // took last and has not come back from.
    uint64_t _contentLength = 0;
    uint64_t _inHand = 0;
    std::mutex _lock;
    std::condition_variable _condition;
    // The producer waiting in waitForLengthBelow, and the length below
    // which a poll wakes it (0: none waits).
    std::condition_variable _lengthFell;
    uint64_t _lengthWaitedFor = 0;
    std::vector<Slot> _ring;
    size_t _head = 0;
};

}  // namespace _zyr::proto::filter
