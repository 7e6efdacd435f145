#include "bench/link/LinkDirection.h"

#include <cstring>
#include <stdexcept>

namespace zyrbench::link {

LinkDirection::LinkDirection(const LinkSettings& settings, uint64_t seed)
    : _bucket(settings.rateBitsPerSecond, settings.effectiveBurstBytes(), settings.effectiveQueueBytes()),
      _delay(settings.oneWayDelayNs),
      _mtu(settings.mtu),
      _random(seed),
      _loss(settings.lossRate) {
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
    p.due = *departure + _delay;
    p.size = static_cast<uint16_t>(size);
    std::memcpy(p.bytes.data(), data, size);
    return true;
}

void LinkDirection::pop() {
    ++_counters.delivered;
    _counters.deliveredBytes += _held.front().size;
    _held.pop_front();
}

}  // namespace zyrbench::link
