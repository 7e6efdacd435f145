#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

#include <cerrno>

#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

ZyrdtStatisticsClock::ZyrdtStatisticsClock(const char* tag, const char* failureFormat) : _tag(tag) {
    _startError = now(_start);
    if (_startError != 0) _SEFOLogInfo(tag, 0, __LINE__, failureFormat, _startError);
}

int64_t ZyrdtStatisticsClock::getElapsed() const {
    if (_startError != 0) return 0;
    struct timespec current {};
    if (const int error = now(current); error != 0) {
        _SEFOLogInfo(_tag, 0, __LINE__, "Getting a current date and time was failed (err=%d).", error);
        return 0;
    }
    return static_cast<int64_t>(microsecondsBetween(_start, current));
}

int ZyrdtStatisticsClock::now(struct timespec& out) {
    return clock_gettime(CLOCK_MONOTONIC, &out) == 0 ? 0 : errno;
}

uint64_t ZyrdtStatisticsClock::microsecondsBetween(const struct timespec& from, const struct timespec& to) {
    const int64_t micros =
        (static_cast<int64_t>(to.tv_sec) - from.tv_sec) * 1000000 + (to.tv_nsec - from.tv_nsec) / 1000;
    return micros > 0 ? static_cast<uint64_t>(micros) : 0;
}

namespace {
constexpr uint64_t NANOS_PER_SECOND = 1000000000ULL;

// 0 when the clock cannot be read.
uint64_t nanosecondsNow() {
    struct timespec current {};
    if (ZyrdtStatisticsClock::now(current) != 0) return 0;
    return static_cast<uint64_t>(current.tv_sec) * NANOS_PER_SECOND + static_cast<uint64_t>(current.tv_nsec);
}
}  // namespace

// A clock that cannot be read leaves the mark where it was, and adds no time.
void ZyrdtTimedActivity::begin() {
    if (const uint64_t now = nanosecondsNow(); now != 0) mark.set(now);
}

void ZyrdtTimedActivity::end(uint64_t handled) {
    const uint64_t now = nanosecondsNow();
    const uint64_t started = mark.get();
    if (now > started) microseconds += (now - started) / 1000;
    bytes += handled;
    ++times;
}

float bitsPerSecond(uint64_t bytes, uint64_t microseconds) {
    if (microseconds == 0) return 0;
    return static_cast<float>(static_cast<double>(bytes) * 8 * 1000 / (static_cast<double>(microseconds) / 1000));
}

}  // namespace _zyr::driver::transfer
