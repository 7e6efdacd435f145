/*
 * Stamps one measuring period with ZyrtClock's time and later tells whether that stamp is recent
 * enough to count.
 */
#include "engine/transport/bandwidth/ZyrtThroughput.h"

#include "engine/transport/ZyrtClock.h"

namespace _zyr::transport {

void ZyrtThroughput::update(int interval, long long bytes) noexcept {
    ZyrtClock::now(&_endTime);
    _interval = static_cast<uint32_t>(interval);
    _bytesTransfered = bytes;
}

bool ZyrtThroughput::isInPeriod(const struct timeval* now, int window) const noexcept {
    if (now == nullptr) return false;
    const long long age = ZyrtClock::elapsedMicros(_endTime, *now);
    // A stamp later than now gives a negative age and is rejected.
    return age >= 0 && age <= window;
}

}  // namespace _zyr::transport
