#include "engine/transfer/statistics/ZyrdtFileRoundStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer {

void ZyrdtFileRoundStatistics::_copyTo(ZyrdtFileRoundStatistics& other) const {
    if (&other == this) return;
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
