#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/runtime/process/ZyruBriefLock.h"

namespace _zyr::util {

// A condition variable for a std::mutex, for the waits of a hand-off that
// runs once a message or a file (a queue's receiver, the session's sender).
// A waiter sleeps on a word of its own, alone, and takes the mutex again
// as any thread takes it once woken. std::condition_variable takes it back
// marked as contended on every wake-up, so that the waiter's next unlock
// made a system call that woke nobody: every hand-off cost three system
// calls where two do. A notify makes a system call only while a thread
// sleeps here.
//
// As with any condition variable, a wait may end without a notify (a
// signal, a notify for an earlier change): callers test their condition
// again. A notify is seen by every wait that began under the mutex before
// the change it tells of, whether the notifier holds the mutex or not.
class ZyruWakeCondition {
public:
    ZyruWakeCondition() = default;
    ZyruWakeCondition(const ZyruWakeCondition&) = delete;
    ZyruWakeCondition& operator=(const ZyruWakeCondition&) = delete;

    // Every sleeper wakes; only the first notify after a thread went to
    // sleep makes the system call, the next ones find nobody asleep.
    void notify_all() noexcept {
        uint32_t word = _word.load(std::memory_order_relaxed);
        while (!_word.compare_exchange_weak(word, (word + RING) & ~ASLEEP)) {}
        if ((word & ASLEEP) != 0) _wakeSleepers();
    }

    // Lets go of the lock, sleeps at most the time given or until a notify,
    // and takes the lock again.
    template <class Rep, class Period>
    std::cv_status wait_for(std::unique_lock<std::mutex>& lock, const std::chrono::duration<Rep, Period>& time) {
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time);
        if (nanoseconds.count() <= 0) return std::cv_status::timeout;
        const uint32_t seen = _word.load() & ~ASLEEP;
        std::mutex& mutex = *lock.release();
        mutex.unlock();
        const bool woken = _sleep(seen, nanoseconds);
        lockBriefly(mutex);
        lock = std::unique_lock<std::mutex>(mutex, std::adopt_lock);
        return woken ? std::cv_status::no_timeout : std::cv_status::timeout;
    }
    // Until done() holds or the time given has passed; done() as it then
    // stands.
    template <class Rep, class Period, class Done>
    bool wait_for(std::unique_lock<std::mutex>& lock, const std::chrono::duration<Rep, Period>& time, Done&& done) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (!done()) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left.count() <= 0) return done();
            wait_for(lock, left);
        }
        return true;
    }

private:
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
                  "the kernel waits on the word itself");

    // Sleeps while no notify came since seen was read; false when the time
    // ran out.
    bool _sleep(uint32_t seen, std::chrono::nanoseconds bound) noexcept;
    void _wakeSleepers() noexcept;

    // The count of notifies (in steps of RING) and, in the low bit, whether
    // a thread went to sleep since the last one. A sleeper sets the bit and
    // sleeps on the word as it then is, and a notify changes the word and
    // clears the bit in one step: either the sleeper sees the count changed
    // and does not sleep, or the kernel sees the word changed and does not
    // let it, or the notify sees the bit and wakes it.
    static constexpr uint32_t ASLEEP = 1;
    static constexpr uint32_t RING = 2;
    std::atomic<uint32_t> _word{0};
};

}  // namespace _zyr::util
