#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace _zyr::driver::_session::q {

// A locked FIFO of owned items with room for 1024, shared by the signal and
// the event queue of a session adapter. Offers never wait: a full queue
// refuses. The two waits are single slices for callers that re-test.
//
// The items stand in a ring whose first slots are made with the queue and
// which grows only when more are queued at once than it holds: queuing one
// of the few items a half sends at its end (a SIGNAL) never allocates, so
// that an item made ahead is queued also where memory has run out.
template <class Item>
class VuriBoundedQueue {
public:
    static constexpr uint32_t CAPACITY_ = 1024;
    static constexpr uint32_t DEFAULT_WAIT_MICROSECONDS_ = 16000;
    static constexpr uint32_t FIRST_SLOTS_ = 4;

    VuriBoundedQueue() : _slots(FIRST_SLOTS_) {}
    VuriBoundedQueue(const VuriBoundedQueue&) = delete;
    VuriBoundedQueue& operator=(const VuriBoundedQueue&) = delete;
    virtual ~VuriBoundedQueue() {
        std::lock_guard<std::mutex> guard(_lock);
        _capacity = 0;
        _slots.clear();
        _count = 0;
    }

    // The oldest item, handed to the caller, or null.
    Item* poll() {
        std::lock_guard<std::mutex> guard(_lock);
        if (_count == 0) return nullptr;
        Item* item = _slots[_head].release();
        _head = (_head + 1) % _slots.size();
        --_count;
        _changed.notify_all();
        return item;
    }
    uint32_t size() const {
        std::lock_guard<std::mutex> guard(_lock);
        return _count;
    }
    // One wait of at most the given time (0: 16 ms) while the queue is full
    // or empty.
    void waitForOffer(uint32_t microseconds) {
        _waitWhile(microseconds, [this] { return _count >= _capacity; });
    }
    void waitForPoll(uint32_t microseconds) {
        _waitWhile(microseconds, [this] { return _count == 0; });
    }

protected:
    // Queues the item made by make() when there is room; the lock is held
    // while it is made, and a failing make leaves the queue unchanged.
    template <class Make>
    bool _offer(Make&& make) {
        std::lock_guard<std::mutex> guard(_lock);
        if (_count >= _capacity) return false;
        std::unique_ptr<Item> item(make());
        if (_count == _slots.size()) _grow();
        _slots[(_head + _count) % _slots.size()] = std::move(item);
        ++_count;
        _changed.notify_all();
        return true;
    }

private:
    // Twice the slots, the items moved to the front in their order.
    void _grow() {
        std::vector<std::unique_ptr<Item>> grown(_slots.size() * 2);
        for (uint32_t i = 0; i < _count; ++i) grown[i] = std::move(_slots[(_head + i) % _slots.size()]);
        _slots = std::move(grown);
        _head = 0;
    }

    template <class Blocked>
    void _waitWhile(uint32_t microseconds, Blocked blocked) {
        std::unique_lock<std::mutex> guard(_lock);
        if (!blocked()) return;
        const uint32_t wait = microseconds == 0 ? DEFAULT_WAIT_MICROSECONDS_ : microseconds;
        _changed.wait_for(guard, std::chrono::microseconds(wait));
    }

    uint32_t _capacity = CAPACITY_;
    mutable std::mutex _lock;
    std::condition_variable _changed;
    std::vector<std::unique_ptr<Item>> _slots;
    uint32_t _head = 0;
    uint32_t _count = 0;
};

}  // namespace _zyr::driver::_session::q
