#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto::filter {

// Puts messages that arrive over several channels back into the order of
// their message sequence: a poll hands out only the message whose sequence
// is the next one, so a missing message holds back all behind it. Only
// sequences within the window [next, next + capacity) are taken, counted
// modulo 2^32, so the wrap from 0xFFFFFFFF to 0 is ordinary; one already
// handed out or already held is refused. A length limit bounds the bytes
// held: a message other than the next one that would take the held lengths
// beyond it is refused, while the next one is always taken: the message
// that lets the held ones leave always finds room. So are the ones within
// the near span of the next (1: the next alone): a peer that numbers a
// turn's messages in one order and writes them in another puts the next
// one behind a later one on the same connection, and the thread reading it
// must be able to pass the later one on to come to it. It owns what it holds. The
// held messages are a vector sorted by distance from the next sequence,
// nearest last: once warm, an offer and a poll allocate nothing.
class ZyrpFilterMessageOrderedQueue {
public:
    static constexpr uint32_t DEFAULT_CAPACITY_ = 0x7FFFFFFF;
    static constexpr uint64_t UNLIMITED_LENGTH_ = UINT64_MAX;

    explicit ZyrpFilterMessageOrderedQueue(uint32_t capacity = DEFAULT_CAPACITY_,
                                           uint64_t lengthLimit = UNLIMITED_LENGTH_, uint32_t nearSpan = 1);
    ZyrpFilterMessageOrderedQueue(const ZyrpFilterMessageOrderedQueue&) = delete;
    ZyrpFilterMessageOrderedQueue& operator=(const ZyrpFilterMessageOrderedQueue&) = delete;
    virtual ~ZyrpFilterMessageOrderedQueue();

    // False, without taking the message, outside the window, for a sequence
    // already held, when capacity messages are held, or beyond the length
    // limit. A shut-down queue is SefoIllegalStateException, a null message
    // SefoNullPointerException.
    bool offer(msg::ZyrpMessage* message);
    // True when no offer of the sequence can ever be taken: it was handed
    // out already (half the sequence space behind the next one counts as
    // behind) or a message of it is held. Such a message is a duplicate to
    // drop, not one to wait with.
    bool isDuplicate(uint32_t sequence);
    // The message of the next sequence, now the caller's; null when it has
    // not arrived or the queue is shut down.
    msg::ZyrpMessage* poll();
    // The next sequence: how many messages were handed out, modulo 2^32.
    uint32_t getSequence();
    uint32_t capacity() const { return _capacity; }
    uint32_t size();
    // As for ZyrpFilterMessageQueue: one wait of at most the given
    // microseconds (0 means 16 ms) while full (or empty) or shut down.
    void waitForOffer(uint32_t microseconds);
    void waitForPoll(uint32_t microseconds);
    // One wait of at most the given microseconds (0 means 16 ms) while the
    // queue runs and would refuse the message for want of room (beyond the
    // window, the count or the length limit); a poll or the shutdown ends
    // it early.
    void waitForRoom(msg::ZyrpMessage* message, uint32_t microseconds);
    // The bytes held besides the next message from now on; a message held
    // already stays when the limit falls below what is held.
    void setLengthLimit(uint64_t bytes);
    // Deletes what is held, sets the next sequence back to 0 and wakes every
    // waiter.
    void shutdown();

private:
    struct Held {
        uint32_t sequence;
        msg::ZyrpMessage* message;
        uint64_t length;
    };

    uint32_t _distance(uint32_t sequence) const { return sequence - _nextSequence; }
    bool _hasRoom(uint32_t sequence, uint64_t length) const;
    // Where a message of the sequence stands or would stand; lock held.
    std::vector<Held>::iterator _place(uint32_t sequence);
    void _clearMessages();

    bool _running = true;
    const uint32_t _capacity;
    const uint32_t _nearSpan;
    std::mutex _lock;
    std::condition_variable _condition;
    std::vector<Held> _held;
    uint32_t _nextSequence = 0;
    uint64_t _lengthLimit;
    uint64_t _heldLength = 0;
};

}  // namespace _zyr::proto::filter
