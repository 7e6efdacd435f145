#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/session/events/ZyrpCappedPause.h"

namespace _zyr::proto {

// What the waits on a session sleep on: each change of the session's state
// (negotiated, aborted, an operation loaded, negotiated or finished, a
// message of the session's own made ready) is counted and wakes every wait;
// the intervals of the waits only bound each sleep. The sender that takes
// messages to send notes the count each time it looks, so that what
// becomes ready while it looks ends the wait that follows.
class ZyrpSessionChangeSignal {
public:
    ZyrpSessionChangeSignal() = default;
    ZyrpSessionChangeSignal(const ZyrpSessionChangeSignal&) = delete;
    ZyrpSessionChangeSignal& operator=(const ZyrpSessionChangeSignal&) = delete;

    void changed() {
        {
            std::lock_guard<std::mutex> guard(_lock);
            ++_count;
        }
        _condition.notify_all();
    }

    void markSeenBySender() {
        std::lock_guard<std::mutex> guard(_lock);
        _seenBySender = _count;
    }

    // At most the given time, or until a change after the sender's last look.
    void waitForSenderChange(std::chrono::microseconds time) {
        std::unique_lock<std::mutex> lock(_lock);
        _condition.wait_for(lock, time, [&] { return _count != _seenBySender; });
    }

    // At most the given time until done() holds; done() is tested under the
    // lock that every change takes, so a change between the caller's own
    // test and this wait still ends it.
    template <class Rep, class Period, class Done>
    bool waitFor(std::chrono::duration<Rep, Period> time, Done&& done) {
        std::unique_lock<std::mutex> lock(_lock);
        return _condition.wait_for(lock, time, done);
    }

    // Until done() holds or the deadline passes; done() is tested without
    // the lock (it may take locks of its own), after the count is read, so
    // a change between the test and the wait ends the wait.
    template <class Done>
    bool waitUntilOutsideLock(std::chrono::steady_clock::time_point until, Done&& done) {
        for (;;) {
            uint64_t seen = 0;
            {
                std::lock_guard<std::mutex> guard(_lock);
                seen = _count;
            }
            if (done()) return true;
            std::unique_lock<std::mutex> lock(_lock);
            if (!_condition.wait_until(lock, until, [&] { return _count != seen; })) return done();
        }
    }

    // Runs step under the lock until it gives an answer, with the growing
    // pauses of ZyrpCappedPause between, each ended early by a change.
    template <class Step>
    auto pollCapped(Step&& step) -> typename decltype(step())::value_type {
        std::unique_lock<std::mutex> lock(_lock);
        ZyrpCappedPause pause;
        for (;;) {
            if (auto answer = step()) return *answer;
            pause.wait(_condition, lock);
        }
    }

private:
    std::mutex _lock;
    std::condition_variable _condition;
    uint64_t _count = 0;
    uint64_t _seenBySender = 0;
};

}  // namespace _zyr::proto
