#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "engine/runtime/process/ZyruWakeCondition.h"

namespace _zyr::driver {

// What the worker modules of one driver half wait on while they have nothing to
// do: every change that may give a module work (a file queued, an answer,
// a FIN, an abort) rings it. A module notes the count before its step and
// waits only while it is unchanged, so a ring between the step and the
// wait is never lost.
class VuriWorkSignal {
public:
    uint64_t count() const {
        std::lock_guard<std::mutex> guard(_mutex);
        return _count;
    }
    // Wakes the waiting modules, if any, after letting go of the lock, so
    // that none wakes only to wait for it.
    void ring() {
        bool waiting = false;
        {
            std::lock_guard<std::mutex> guard(_mutex);
            ++_count;
            waiting = _waiters != 0;
        }
        if (waiting) _cond.notify_all();
    }
    // The bound only guards against a change nobody rang for.
    void waitAfter(uint64_t seen, std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> lock(_mutex);
        ++_waiters;
        _cond.wait_for(lock, bound, [&] { return _count != seen; });
        --_waiters;
    }

private:
    mutable std::mutex _mutex;
    // Woken once a file or an answer: without leaving the lock contended.
    _zyr::util::ZyruWakeCondition _cond;
    uint64_t _count = 0;
    uint32_t _waiters = 0;
};

}  // namespace _zyr::driver
