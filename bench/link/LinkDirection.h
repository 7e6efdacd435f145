#pragma once
// One direction of an emulated link, without any I/O: a packet offered at
// some time is dropped at random, dropped when the queue is full, or held
// until it has left the token bucket and crossed the one-way delay. Packets
// come out in the order they went in (the delay is the same for all).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>

#include "bench/link/LinkSettings.h"
#include "bench/link/TokenBucket.h"

namespace zyrbench::link {

struct LinkCounters {
    uint64_t offered = 0;
    uint64_t delivered = 0;
    uint64_t lost = 0;        // random loss
    uint64_t queueDrops = 0;  // queue full (or longer than the MTU)
    uint64_t deliveredBytes = 0;
    // Summed over the packets delivered: the time each spent from its offer
    // to its delivery (the wait in the queue and the one-way delay).
    int64_t transitNs = 0;

    LinkCounters operator-(const LinkCounters& before) const;
    // The mean time from offer to delivery, in milliseconds; 0 when nothing
    // was delivered.
    double meanTransitMs() const { return delivered ? transitNs / 1e6 / delivered : 0.0; }
};

class LinkDirection {
public:
    LinkDirection(const LinkSettings& settings, uint64_t seed);

    // Takes a copy of the packet; false when it was dropped.
    bool offer(int64_t nowNs, const uint8_t* data, size_t size);

    // True when the oldest packet held is due at nowNs.
    bool hasDue(int64_t nowNs) const { return !_held.empty() && _held.front().due <= nowNs; }
    // The due time of the oldest packet held; only when one is held.
    int64_t nextDue() const { return _held.front().due; }
    bool empty() const { return _held.empty(); }

    const uint8_t* frontData() const { return _held.front().bytes.data(); }
    size_t frontSize() const { return _held.front().size; }
    // Removes the oldest packet, counted as delivered.
    void pop();

    const LinkCounters& counters() const { return _counters; }

private:
    struct Packet {
        int64_t offered;
        int64_t due;
        uint16_t size;
        std::array<uint8_t, LinkSettings::kMaxPacket> bytes;
    };

    TokenBucket _bucket;
    int64_t _delay;
    unsigned _mtu;
    std::mt19937_64 _random;
    std::bernoulli_distribution _loss;
    std::deque<Packet> _held;
    LinkCounters _counters;
};

}  // namespace zyrbench::link
