#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <tuple>
#include <utility>

#include "engine/operations/driver/VuriModuleState.h"
#include "engine/runtime/process/ZyruBriefLock.h"
#include "engine/runtime/process/ZyruWakeCondition.h"
#include "engine/transfer/reading/ZyrdtContainerWait.h"

namespace _zyr::driver::transfer {

// A first-in first-out list of elements between worker threads, bounded by
// the bytes they stand for. There is room while the total is below the
// capacity, whatever the size of the element being added, so the total may
// pass the capacity by one element. Each element is counted with the size
// it had when it came in, so the total never wraps. Offers and polls never
// block; the waits wait once. The owner decides what holding an element
// means.
//
// With wakeAtHalf, a producer waiting for room is woken once a poll has left
// the list at most half full (or took an element of more than half the
// capacity), not by every poll: it then hands over half a list at once
// instead of waking with each element the consumer takes, which cost the
// consumer a wake-up and often its core per element, while the consumer
// still has the other half to work on. Without it every poll wakes it.
template <class Element>
class ZyrdtBoundedFifo {
public:
    ZyrdtBoundedFifo(uint64_t capacity, bool wakeAtHalf) : _capacity(capacity), _wakeAtHalf(wakeAtHalf) {}
    ZyrdtBoundedFifo(const ZyrdtBoundedFifo&) = delete;
    ZyrdtBoundedFifo& operator=(const ZyrdtBoundedFifo&) = delete;

    void setCapacity(uint64_t capacity) {
        const _zyr::util::ZyruBriefLockGuard guard(_mutex);
        _capacity = capacity;
        _roomMade.notify_all();
    }

    // Read without the lock: each change of the count is made under it, in
    // the order the elements come and go, so that a file put into the next
    // list before it leaves this one is seen in one of the two by a reader
    // that looks at them in that order.
    size_t size() const { return _count.load(); }

    // False, changing nothing, when there is no room.
    // The waiters are woken once the lock is let go, so that a woken
    // thread does not find it still held and sleep again on it.
    bool offer(Element* element, uint64_t size) {
        {
            const _zyr::util::ZyruBriefLockGuard guard(_mutex);
            if (!_hasRoom()) return false;
            _elements.emplace_back(element, size);
            _bytes += size;
            _count.store(_elements.size());
        }
        _elementCame.notify_all();
        return true;
    }
    // Adds the elements next(0), next(1), ... (each an element and its
    // size) in their order under one taking of the lock, up to count of them
    // and while there is room; the number added.
    template <class Next>
    size_t offerRun(size_t count, Next next) {
        size_t taken = 0;
        {
            const _zyr::util::ZyruBriefLockGuard guard(_mutex);
            for (; taken < count && _hasRoom(); ++taken) {
                const std::pair<Element*, uint64_t> added = next(taken);
                _elements.push_back(added);
                _bytes += added.second;
            }
            _count.store(_elements.size());
        }
        if (taken != 0) _elementCame.notify_all();
        return taken;
    }
    // offer for a producer that goes straight on to its next element: a
    // consumer asleep is left asleep while fewer than HELD_BATCH_ elements
    // wait, and the producer wakes it with releaseHeld() before it waits
    // for anything or runs out of elements. A consumer woken for every
    // element (a small file's one chunk) took it, found the list empty and
    // slept again, a wake-up and a switch per element. For the producer's
    // thread only; a consumer's own bounded wait ends a hold it missed.
    bool offerHeld(Element* element, uint64_t size) {
        {
            const _zyr::util::ZyruBriefLockGuard guard(_mutex);
            if (!_hasRoom()) return false;
            _elements.emplace_back(element, size);
            _bytes += size;
            _count.store(_elements.size());
            const bool held = _elements.size() < HELD_BATCH_;
            _held.store(held, std::memory_order_relaxed);
            if (held) return true;
        }
        _elementCame.notify_all();
        return true;
    }
    // Wakes a consumer that offerHeld left asleep.
    void releaseHeld() {
        if (!_held.load(std::memory_order_relaxed)) return;
        _held.store(false, std::memory_order_relaxed);
        _elementCame.notify_all();
    }
    // The oldest element, or null.
    Element* poll() {
        Element* element = nullptr;
        bool wake = false;
        {
            const _zyr::util::ZyruBriefLockGuard guard(_mutex);
            if (_elements.empty()) return nullptr;
            uint64_t size = 0;
            std::tie(element, size) = _elements.front();
            _elements.pop_front();
            _bytes -= size;
            _count.store(_elements.size());
            wake = !_wakeAtHalf || _bytes <= _capacity / 2 || size > _capacity / 2;
        }
        if (wake) _roomMade.notify_all();
        return element;
    }
    // The oldest elements, at most most of them, each handed to take in
    // their order under one taking of the lock: a consumer that works
    // through a run of them meets the producer's lock once for the run
    // rather than once an element. The number taken.
    template <class Take>
    size_t pollUpTo(size_t most, Take take) {
        size_t taken = 0;
        {
            const _zyr::util::ZyruBriefLockGuard guard(_mutex);
            for (; taken < most && !_elements.empty(); ++taken) {
                const auto [element, size] = _elements.front();
                _elements.pop_front();
                _bytes -= size;
                take(element);
            }
            _count.store(_elements.size());
        }
        if (taken != 0) _roomMade.notify_all();
        return taken;
    }
    void waitForOffer(uint32_t microseconds) {
        releaseHeld();
        std::unique_lock<std::mutex> lock = _zyr::util::uniqueLockBriefly(_mutex);
        waitOnceWhile(lock, _roomMade, microseconds, [this] { return !_hasRoom(); });
    }
    bool waitForPoll(uint32_t microseconds) {
        std::unique_lock<std::mutex> lock = _zyr::util::uniqueLockBriefly(_mutex);
        return waitOnceWhile(lock, _elementCame, microseconds, [this] { return _elements.empty(); });
    }
    // The stage that offers the elements: its end wakes a waitForPollFrom.
    void fedBy(VuriModuleState& stage) {
        stage.addOnFinished([this] {
            const _zyr::util::ZyruBriefLockGuard guard(_mutex);
            _elementCame.notify_all();
        });
    }
    // One wait while empty and the stage that feeds the list still works;
    // true when it was woken.
    bool waitForPollFrom(const VuriModuleState& stage, uint32_t microseconds) {
        std::unique_lock<std::mutex> lock = _zyr::util::uniqueLockBriefly(_mutex);
        return waitOnceWhile(lock, _elementCame, microseconds,
                             [&] { return _elements.empty() && !stage.isFinished(); });
    }

    // Hands every element left to the visitor and empties the list.
    template <class Visit>
    void drain(Visit visit) {
        const _zyr::util::ZyruBriefLockGuard guard(_mutex);
        for (auto& [element, size] : _elements) visit(element);
        _elements.clear();
        _bytes = 0;
        _count.store(0);
    }

private:
    static constexpr size_t HELD_BATCH_ = 4;

    bool _hasRoom() const { return _bytes < _capacity; }

    uint64_t _capacity;
    const bool _wakeAtHalf;
    mutable std::mutex _mutex;
    // A consumer or a producer may wait once for every element (a file's
    // one chunk): ZyruWakeCondition wakes it without leaving the lock
    // contended.
    _zyr::util::ZyruWakeCondition _elementCame;
    _zyr::util::ZyruWakeCondition _roomMade;
    std::deque<std::pair<Element*, uint64_t>> _elements;
    std::atomic<size_t> _count{0};
    uint64_t _bytes = 0;
    // Whether an offerHeld left a consumer unwoken: set and cleared by the
    // one producer that holds, read by any thread that waits for room.
    std::atomic<bool> _held{false};
};

}  // namespace _zyr::driver::transfer
