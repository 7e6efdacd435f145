#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "engine/runtime/process/ZyruWakeCondition.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::transport {

// One direction of a local loop-back: message objects in arrival order,
// bounded by the sum of their lengths. Each queued message carries one
// reference that belongs to the queue until a receiver polls it; messages
// still queued when the queue goes are released then.
//
// An endpoint enters the queue (Visit) for every call and every wait loop.
// close() refuses new visits, wakes the waiting ones and returns once none
// is left, so the queue can be freed while another thread was still
// offering or polling.
//
// Each side waits on a condition of its own and is told only when someone
// waits there: a message offered wakes a waiting receiver, a message polled
// from a full queue a waiting sender, the last visit's end a waiting
// close(). Every other call goes without a wake. The two sides' waits,
// which run once a message when one side outpaces the other, sleep on
// ZyruWakeCondition, whose wake-up leaves the lock uncontended.
class ZyrtLocalLoopbackQueue {
public:
    ZyrtLocalLoopbackQueue() = default;
    ZyrtLocalLoopbackQueue(const ZyrtLocalLoopbackQueue&) = delete;
    ZyrtLocalLoopbackQueue& operator=(const ZyrtLocalLoopbackQueue&) = delete;
    virtual ~ZyrtLocalLoopbackQueue();

    void setCapacity(unsigned long long capacity);
    // Appends while the queued bytes are below the capacity; false when not.
    // Null is SefoNullPointerException, a kind that cannot travel
    // SefoIllegalArgumentException "Unknown message.".
    bool offer(_zyr::proto::msg::ZyrpMessage* message);
    // The first message with the queue's reference, or null when empty.
    _zyr::proto::msg::ZyrpMessage* poll();
    // Each waits while the queue is full (empty) for at most the
    // microseconds given (0: 16 ms) and returns as soon as that changes;
    // callers loop.
    void waitForOffer(unsigned int microseconds);
    void waitForPoll(unsigned int microseconds);
    // Ends the wait for a message under way, or else the next one, without
    // a message, so that the receiver looks at its session's state again.
    void wakePoller();

    // Refuses every later visit and waits until the current ones are over.
    void close();

    // A call of an endpoint in progress on the queue. Entering a closed
    // queue, and closed() afterwards, mean the loop-back is gone.
    class Visit {
    public:
        // ZyrtIOException when the queue is closed.
        explicit Visit(ZyrtLocalLoopbackQueue& queue);
        ~Visit();
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;
        // ZyrtIOException once the queue was closed.
        void checkOpen() const;

    private:
        ZyrtLocalLoopbackQueue& _queue;
    };

private:
    std::mutex _lock;
    _zyr::util::ZyruWakeCondition _offered;  // a message arrived, or the poller was woken
    _zyr::util::ZyruWakeCondition _polled;   // room was made, or the capacity changed
    std::condition_variable _left;           // a visit ended while close() waits
    unsigned int _pollWaiters = 0;
    unsigned int _offerWaiters = 0;
    unsigned long long _queuedBytes = 0;
    unsigned long long _capacity = 0;
    std::deque<_zyr::proto::msg::ZyrpMessage*> _messages;
    unsigned int _visits = 0;
    bool _closed = false;
    bool _pollerWoken = false;
};

}  // namespace _zyr::transport
