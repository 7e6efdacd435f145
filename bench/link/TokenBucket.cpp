/*
 * Turns a packet's size and offer time into a departure time by keeping one signed balance.
 * reserve() first adds the credit earned since the last call, then charges the packet. A balance
 * below zero is the backlog, and dividing it by the rate gives the wait.
 */
#include "bench/link/TokenBucket.h"

#include <stdexcept>

namespace zyrbench::link {

namespace {

constexpr __int128 kUnitsPerByte = static_cast<__int128>(8) * 1000000000;

}  // namespace

TokenBucket::TokenBucket(uint64_t rateBitsPerSecond, uint64_t burstBytes, uint64_t queueBytes)
    : _credit(burstBytes * kUnitsPerByte),
      _burst(burstBytes * kUnitsPerByte),
      _queueLimit(queueBytes * kUnitsPerByte),
      _rate(rateBitsPerSecond) {
    if (rateBitsPerSecond == 0) throw std::invalid_argument("a link needs a rate above 0");
}

void TokenBucket::_refill(int64_t nowNs) {
    if (!_started) {
        _started = true;
        _last = nowNs;
        return;
    }
    // A time that does not advance earns nothing, and reserve() then counts from the latest time
    // seen.
    if (nowNs <= _last) return;
    _credit += static_cast<__int128>(nowNs - _last) * _rate;
    if (_credit > _burst) _credit = _burst;
    _last = nowNs;
}

std::optional<int64_t> TokenBucket::reserve(int64_t nowNs, uint64_t bytes) {
    _refill(nowNs);
    const __int128 after = _credit - bytes * kUnitsPerByte;
    // Checked before the balance is stored, so a refused packet costs nothing; a backlog of
    // exactly the limit is still admitted.
    if (after < -_queueLimit) return std::nullopt;
    _credit = after;
    // At 100 Mbit/s with a 3000-byte burst, three 1500-byte packets offered together leave after
    // 0, 0 and 120000 ns.
    if (after >= 0) return _last;
    // Round up: the packet leaves once the credit is back to zero.
    return _last + static_cast<int64_t>((-after + _rate - 1) / _rate);
}

uint64_t TokenBucket::queuedBytes(int64_t nowNs) const {
    __int128 credit = _credit;
    if (_started && nowNs > _last) credit += static_cast<__int128>(nowNs - _last) * _rate;
    if (credit >= 0) return 0;
    return static_cast<uint64_t>((-credit + kUnitsPerByte - 1) / kUnitsPerByte);
}

}  // namespace zyrbench::link
