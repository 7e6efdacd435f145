#pragma once

#include <time.h>

#include <atomic>
#include <cstdint>

namespace _zyr::driver::transfer {

// The times of a module's statistics, in microseconds of the
// monotonic clock.
class ZyrdtStatisticsClock {
public:
    // Reads the start time; a failure is logged as INFO with the format
    // (one %d, the error number) under the tag, and kept.
    ZyrdtStatisticsClock(const char* tag, const char* failureFormat);

    int getStartError() const { return _startError; }
    // Microseconds since the start; 0 when the start or the current time
    // could not be read.
    int64_t getElapsed() const;

    // 0, or the error number.
    static int now(struct timespec& out);
    static uint64_t microsecondsBetween(const struct timespec& from, const struct timespec& to);

private:
    const char* _tag;
    struct timespec _start {};
    int _startError = 0;
};

// A count that a module's threads add to for every file while any other
// thread reads or copies it: a relaxed atomic, so that counting takes no
// lock. A copy is the value as it then stands.
class ZyrdtCount {
public:
    ZyrdtCount() = default;
    ZyrdtCount(const ZyrdtCount& other) noexcept : _value(other.get()) {}
    ZyrdtCount& operator=(const ZyrdtCount& other) noexcept {
        _value.store(other.get(), std::memory_order_relaxed);
        return *this;
    }

    void add(uint64_t amount) noexcept { _value.fetch_add(amount, std::memory_order_relaxed); }
    ZyrdtCount& operator++() noexcept {
        add(1);
        return *this;
    }
    ZyrdtCount& operator+=(uint64_t amount) noexcept {
        add(amount);
        return *this;
    }
    // For the one writer of a value that is set rather than counted.
    void set(uint64_t value) noexcept { _value.store(value, std::memory_order_relaxed); }
    uint64_t get() const noexcept { return _value.load(std::memory_order_relaxed); }
    operator uint64_t() const noexcept { return get(); }

private:
    std::atomic<uint64_t> _value{0};
};

// One timed activity: its start mark (nanoseconds of the monotonic clock),
// and the bytes, microseconds and times counted so far. Neither needs a
// lock; a begin on one thread while another thread's activity of the same
// kind runs moves the other's mark, as one shared mark always did.
struct ZyrdtTimedActivity {
    ZyrdtCount mark;
    ZyrdtCount bytes;
    ZyrdtCount microseconds;
    ZyrdtCount times;

    void begin();
    void end(uint64_t handled);
};

// bytes × 8 × 1000 / (microseconds / 1000), narrowed to single precision;
// 0 for no time.
float bitsPerSecond(uint64_t bytes, uint64_t microseconds);

}  // namespace _zyr::driver::transfer
