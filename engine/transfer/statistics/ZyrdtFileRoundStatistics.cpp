#include "engine/transfer/statistics/ZyrdtFileRoundStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer {

void ZyrdtFileRoundStatistics::_count(uint64_t& counter) {
    std::lock_guard<std::mutex> guard(_mutex);
    ++counter;
}

uint64_t ZyrdtFileRoundStatistics::_get(const uint64_t& counter) const {
    std::lock_guard<std::mutex> guard(_mutex);
    return counter;
}

void ZyrdtFileRoundStatistics::_begin(ZyrdtTimedActivity& activity) {
    std::lock_guard<std::mutex> guard(_mutex);
    activity.begin();
}

void ZyrdtFileRoundStatistics::_end(ZyrdtTimedActivity& activity, uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    activity.end(bytes);
}

void ZyrdtFileRoundStatistics::_copyTo(ZyrdtFileRoundStatistics& other) const {
    if (&other == this) return;
    std::scoped_lock guard(_mutex, other._mutex);
    other._preConfirming = _preConfirming;
    other._preConfirmed = _preConfirmed;
    other._errorPreConfirming = _errorPreConfirming;
    other._confirming = _confirming;
    other._accepted = _accepted;
    other._errorConfirming = _errorConfirming;
    other._preConfirm = _preConfirm;
    other._confirm = _confirm;
}

void ZyrdtFileRoundStatistics::_print(const char* name, const char* middle) const {
    const int64_t elapsed = getElapsed();
    std::lock_guard<std::mutex> guard(_mutex);
    std::printf(
        "%s %lld usec, %llu/%llu(err %llu), %llu/%llu(err %llu), %spre-conf %llu bytes/%llu usec(%f bps), "
        "conf %llu bytes/%llu usec(%f bps)\n",
        name, static_cast<long long>(elapsed), static_cast<unsigned long long>(_preConfirming),
        static_cast<unsigned long long>(_preConfirmed), static_cast<unsigned long long>(_errorPreConfirming),
        static_cast<unsigned long long>(_confirming), static_cast<unsigned long long>(_accepted),
        static_cast<unsigned long long>(_errorConfirming), middle, static_cast<unsigned long long>(_preConfirm.bytes),
        static_cast<unsigned long long>(_preConfirm.microseconds),
        static_cast<double>(bitsPerSecond(_preConfirm.bytes, _preConfirm.microseconds)),
        static_cast<unsigned long long>(_confirm.bytes), static_cast<unsigned long long>(_confirm.microseconds),
        static_cast<double>(bitsPerSecond(_confirm.bytes, _confirm.microseconds)));
}

}  // namespace _zyr::driver::transfer
