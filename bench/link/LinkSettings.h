#pragma once
// What an emulated link does to every IP packet, the same in both
// directions: a rate limit with a queue, a one-way delay and random loss.
#include <cstdint>

namespace zyrbench::link {

struct LinkSettings {
    uint64_t rateBitsPerSecond = 100000000;
    int64_t oneWayDelayNs = 25000000;
    double lossRate = 0.0;    // probability that a packet is dropped, 0 to 1
    uint64_t queueBytes = 0;  // 0: one bandwidth-delay product of the round trip
    uint64_t burstBytes = 0;  // 0: two packets of the MTU
    unsigned mtu = 1500;      // of both TUN devices, at most kMaxPacket
    uint64_t seed = 1;        // of the loss draws; the two directions use seed and seed + 1

    static constexpr unsigned kMaxPacket = 2048;

    uint64_t effectiveQueueBytes() const {
        if (queueBytes != 0) return queueBytes;
        const long double bdp = static_cast<long double>(rateBitsPerSecond) / 8 * 2 * oneWayDelayNs / 1e9L;
        return bdp < mtu ? mtu : static_cast<uint64_t>(bdp);
    }
    uint64_t effectiveBurstBytes() const { return burstBytes != 0 ? burstBytes : 2ULL * mtu; }
};

}  // namespace zyrbench::link
