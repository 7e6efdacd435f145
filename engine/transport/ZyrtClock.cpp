/*
 * Time is read through one process-wide atomic function pointer, which starts at the
 * CLOCK_MONOTONIC reader and can be swapped while other threads are reading.
 */
#include "engine/transport/ZyrtClock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace _zyr::transport {

namespace {

int monotonicNow(struct timeval* now) {
    struct timespec ts;
    if (::clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return errno;
    now->tv_sec = ts.tv_sec;
    // The division truncates: 1,999 ns becomes 1 microsecond, and tv_usec stays below 1,000,000.
    now->tv_usec = static_cast<suseconds_t>(ts.tv_nsec / 1000);
    return 0;
}

std::atomic<ZyrtClock::Source> g_source{&monotonicNow};

}  // namespace

int ZyrtClock::now(struct timeval* now) noexcept {
    return g_source.load(std::memory_order_relaxed)(now);
}

void ZyrtClock::_setSource(Source source) noexcept {
    g_source.store(source != nullptr ? source : &monotonicNow, std::memory_order_relaxed);
}

}  // namespace _zyr::transport
