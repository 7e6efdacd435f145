#pragma once

#include <time.h>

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

// One timed activity: its start mark, and the bytes, microseconds and times
// counted so far.
struct ZyrdtTimedActivity {
    struct timespec mark {};
    uint64_t bytes = 0;
    uint64_t microseconds = 0;
    uint64_t times = 0;

    void begin() { ZyrdtStatisticsClock::now(mark); }
    void end(uint64_t handled);
};

// bytes × 8 × 1000 / (microseconds / 1000), narrowed to single precision;
// 0 for no time.
float bitsPerSecond(uint64_t bytes, uint64_t microseconds);

}  // namespace _zyr::driver::transfer
