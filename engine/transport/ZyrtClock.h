#pragma once

#include <sys/time.h>

namespace _zyr::transport {

// The clock of the bandwidth buckets and the throughput queues: the system's
// monotonic clock at microsecond resolution, so that rates are not disturbed
// by changes of the wall clock. It is the same in every process of the host,
// which lets several processes share one bucket.
class ZyrtClock {
public:
    // Reads the clock into now; 0 on success, else an error number.
    using Source = int (*)(struct timeval* now);

    static int now(struct timeval* now) noexcept;

    // Microseconds from since to now (negative when now lies before since).
    static long long elapsedMicros(const struct timeval& since, const struct timeval& now) noexcept {
        return (static_cast<long long>(now.tv_sec) - since.tv_sec) * 1000000LL + (now.tv_usec - since.tv_usec);
    }

    // The time micros (at least 0) after since.
    static struct timeval addMicros(const struct timeval& since, long long micros) noexcept {
        const long long total = static_cast<long long>(since.tv_usec) + micros;
        struct timeval later = since;
        later.tv_sec += static_cast<time_t>(total / 1000000LL);
        later.tv_usec = static_cast<suseconds_t>(total % 1000000LL);
        return later;
    }

    // Replaces the clock (tests drive time with it); null restores the
    // monotonic clock.
    static void _setSource(Source source) noexcept;
};

}  // namespace _zyr::transport
