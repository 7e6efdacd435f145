#pragma once

#include <mutex>

namespace _zyr::util {

// Takes a mutex that its holders keep for a few hundred nanoseconds (a queue
// or a map of files in work, which two or more threads take for every file):
// a short run of tries first, so that a thread finding it held waits out the
// holder's brief work on its own core rather than sleeping in the kernel and
// being woken again (two system calls and a switch each time); then a wait
// as std::mutex::lock. Bounded to about a microsecond: the holder may have
// lost its core, and then only the sleep helps.
inline void lockBriefly(std::mutex& mutex) {
    constexpr int TRIES = 32;
    for (int i = 0; i < TRIES; ++i) {
        if (mutex.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    mutex.lock();
}

// lockBriefly as a scope's lock, for std::lock_guard's and std::unique_lock's
// places.
class ZyruBriefLockGuard {
public:
    explicit ZyruBriefLockGuard(std::mutex& mutex) : _mutex(mutex) { lockBriefly(mutex); }
    ~ZyruBriefLockGuard() { _mutex.unlock(); }
    ZyruBriefLockGuard(const ZyruBriefLockGuard&) = delete;
    ZyruBriefLockGuard& operator=(const ZyruBriefLockGuard&) = delete;

private:
    std::mutex& _mutex;
};

// A std::unique_lock (for a condition variable's wait) taken by lockBriefly.
inline std::unique_lock<std::mutex> uniqueLockBriefly(std::mutex& mutex) {
    lockBriefly(mutex);
    return std::unique_lock<std::mutex>(mutex, std::adopt_lock);
}

}  // namespace _zyr::util
