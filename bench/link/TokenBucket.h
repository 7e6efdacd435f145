#pragma once
// The rate limit of one direction of an emulated link: a token bucket that
// fills at the link rate up to a small burst, in front of a FIFO queue of a
// fixed number of bytes. reserve() answers when a packet offered now leaves
// the bucket, or nothing when the queue ahead of it is full (tail drop).
// Times are nanoseconds of any monotonic clock; the arithmetic is exact, so
// a packet's departure depends only on the packets offered before it.
#include <cstdint>
#include <optional>

namespace zyrbench::link {

class TokenBucket {
public:
    // rateBitsPerSecond > 0; burstBytes is what may leave at once after an
    // idle spell; queueBytes is the most that may wait behind the burst.
    TokenBucket(uint64_t rateBitsPerSecond, uint64_t burstBytes, uint64_t queueBytes);

    std::optional<int64_t> reserve(int64_t nowNs, uint64_t bytes);

    // Bytes waiting for their turn at nowNs (0 when the bucket has credit).
    uint64_t queuedBytes(int64_t nowNs) const;

private:
    void _refill(int64_t nowNs);

    // Credit is counted in 1e-9 bit, so that one nanosecond adds exactly
    // rate units; negative credit is the queue of bytes still to leave.
    __int128 _credit;
    __int128 _burst;
    __int128 _queueLimit;
    uint64_t _rate;
    int64_t _last = 0;
    bool _started = false;
};

}  // namespace zyrbench::link
