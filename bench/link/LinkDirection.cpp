/*
 * Decides the fate of one direction's packets and keeps the tallies. offer() checks the size,
 * draws for loss, then asks the token bucket for a departure time; what passes is copied into a
 * FIFO that the caller drains with hasDue() and pop(). Nothing here locks, so use from several
 * threads needs a lock outside.
 */
#include "bench/link/LinkDirection.h"

#include <cstring>
#include <stdexcept>

namespace zyrbench::link {

LinkCounters LinkCounters::operator-(const LinkCounters& before) const {
    LinkCounters d;
    d.offered = offered - before.offered;
    d.delivered = delivered - before.delivered;
    d.lost = lost - before.lost;
    d.queueDrops = queueDrops - before.queueDrops;
    d.deliveredBytes = deliveredBytes - before.deliveredBytes;
    d.transitNs = transitNs - before.transitNs;
    return d;
}

LinkDirection::LinkDirection(const LinkSettings& settings, uint64_t seed)
    : _bucket(settings.rateBitsPerSecond, settings.effectiveBurstBytes(), settings.effectiveQueueBytes()),
      _delay(settings.oneWayDelayNs),
      _mtu(settings.mtu),
      _random(seed),
      _loss(settings.lossRate) {
    // The upper bound keeps the memcpy in offer() inside Packet::bytes and the size within 16
    // bits.
    if (settings.mtu == 0 || settings.mtu > LinkSettings::kMaxPacket)
        throw std::invalid_argument("link MTU out of range");
    if (!(settings.lossRate >= 0.0 && settings.lossRate <= 1.0)) throw std::invalid_argument("loss rate out of range");
    if (settings.oneWayDelayNs < 0) throw std::invalid_argument("negative link delay");
}

bool LinkDirection::offer(int64_t nowNs, const uint8_t* data, size_t size) {
    ++_counters.offered;
    if (size == 0 || size > _mtu) {
        ++_counters.queueDrops;
        return false;
    }
    // Drawn before the bucket is asked, so a lost packet uses neither credit nor queue room.
    if (_loss(_random)) {
        ++_counters.lost;
        return false;
    }
    const auto departure = _bucket.reserve(nowNs, size);
    if (!departure) {
        ++_counters.queueDrops;
        return false;
    }
    Packet& p = _held.emplace_back();
    p.offered = nowNs;
    p.due = *departure + _delay;
    p.size = static_cast<uint16_t>(size);
    std::memcpy(p.bytes.data(), data, size);
    return true;
}

void LinkDirection::pop() {
    ++_counters.delivered;
    _counters.deliveredBytes += _held.front().size;
    // Counts up to the due time, not to this call: a 0.12 ms queue wait and a 25 ms delay give
    // 25.12 ms, however late the caller is.
    _counters.transitNs += _held.front().due - _held.front().offered;
    _held.pop_front();
}

}  // namespace zyrbench::link
