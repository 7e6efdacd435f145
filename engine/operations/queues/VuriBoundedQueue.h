#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace _zyr::driver::_session::q {

// A locked FIFO of owned items with room for 1024, shared by the signal and
// the event queue of a session adapter. Offers never wait: a full queue
// refuses. The two waits are single slices for callers that re-test.
template <class Item>
class VuriBoundedQueue {
public:
    static constexpr uint32_t CAPACITY_ = 1024;
    static constexpr uint32_t DEFAULT_WAIT_MICROSECONDS_ = 16000;

    VuriBoundedQueue() = default;
    VuriBoundedQueue(const VuriBoundedQueue&) = delete;
    VuriBoundedQueue& operator=(const VuriBoundedQueue&) = delete;
    virtual ~VuriBoundedQueue() {
        std::lock_guard<std::mutex> guard(_lock);
        _capacity = 0;
        _items.clear();
    }

    // The oldest item, handed to the caller, or null.
    Item* poll() {
        std::lock_guard<std::mutex> guard(_lock);
        if (_items.empty()) return nullptr;
        Item* item = _items.front().release();
        _items.pop_front();
        _changed.notify_all();
        return item;
    }
    uint32_t size() const {
        std::lock_guard<std::mutex> guard(_lock);
        return static_cast<uint32_t>(_items.size());
    }
    // One wait of at most the given time (0: 16 ms) while the queue is full
    // or empty.
    void waitForOffer(uint32_t microseconds) {
        _waitWhile(microseconds, [this] { return _items.size() >= _capacity; });
    }
    void waitForPoll(uint32_t microseconds) {
        _waitWhile(microseconds, [this] { return _items.empty(); });
    }

protected:
    // Queues the item made by make() when there is room; the lock is held
    // while it is made, and a failing make leaves the queue unchanged.
    template <class Make>
    bool _offer(Make&& make) {
        std::lock_guard<std::mutex> guard(_lock);
        if (_items.size() >= _capacity) return false;
        std::unique_ptr<Item> item(make());
        _items.push_back(std::move(item));
        _changed.notify_all();
        return true;
    }

private:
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
    std::deque<std::unique_ptr<Item>> _items;
};

}  // namespace _zyr::driver::_session::q
