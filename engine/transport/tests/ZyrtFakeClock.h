#pragma once

#include <sys/time.h>

#include <cerrno>

#include "engine/transport/ZyrtClock.h"

// A quarter of a second in the clock's microseconds: the interval the
// process's bandwidth manager refills in.
inline constexpr long long QUARTER = 250000;

// A clock that moves only when the test moves it, and fails its reads while
// the test says so; installed for the life of the object.
class ZyrtFakeClock {
public:
    ZyrtFakeClock() {
        s_now = {1000, 0};
        s_failing = false;
        _zyr::transport::ZyrtClock::_setSource(&read);
    }
    ~ZyrtFakeClock() { _zyr::transport::ZyrtClock::_setSource(nullptr); }
    ZyrtFakeClock(const ZyrtFakeClock&) = delete;
    ZyrtFakeClock& operator=(const ZyrtFakeClock&) = delete;

    // Moves the clock by micros (negative: backwards).
    void advance(long long micros) {
        long long total = static_cast<long long>(s_now.tv_sec) * 1000000LL + s_now.tv_usec + micros;
        s_now.tv_sec = static_cast<time_t>(total / 1000000LL);
        s_now.tv_usec = static_cast<suseconds_t>(total % 1000000LL);
    }

    // While on, every read fails with EIO and leaves its target alone.
    void fail(bool on) { s_failing = on; }

private:
    static int read(struct timeval* now) {
        if (s_failing) return EIO;
        *now = s_now;
        return 0;
    }
    static inline struct timeval s_now {};
    static inline bool s_failing = false;
};
