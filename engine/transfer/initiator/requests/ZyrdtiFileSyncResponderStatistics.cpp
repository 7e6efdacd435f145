#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponderStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::initiator {

ZyrdtiFileSyncResponderStatistics::ZyrdtiFileSyncResponderStatistics()
    : _clock("_zyr::driver::transfer::initiator::ZyrdtiFileSyncResponder",
             "Initializing a data and time on a statistics for a module responding of files in synchronization "
             "(err=%d).") {}

void ZyrdtiFileSyncResponderStatistics::_count(uint64_t& counter) {
    std::lock_guard<std::mutex> guard(_mutex);
    ++counter;
}

uint64_t ZyrdtiFileSyncResponderStatistics::_get(const uint64_t& counter) const {
    std::lock_guard<std::mutex> guard(_mutex);
    return counter;
}

void ZyrdtiFileSyncResponderStatistics::query(ZyrdtiFileSyncResponderStatistics& other) const {
    if (&other == this) return;
    std::scoped_lock guard(_mutex, other._mutex);
    other._confirming = _confirming;
    other._accepted = _accepted;
    other._errorConfirming = _errorConfirming;
    other._syncing = _syncing;
    other._completed = _completed;
    other._errorSyncing = _errorSyncing;
}

void ZyrdtiFileSyncResponderStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    std::lock_guard<std::mutex> guard(_mutex);
    std::printf("FileSyncResponderStatistics %lld usec, %llu/%llu(err %llu), %llu/%llu(err %llu)\n",
                static_cast<long long>(elapsed), static_cast<unsigned long long>(_confirming),
                static_cast<unsigned long long>(_accepted), static_cast<unsigned long long>(_errorConfirming),
                static_cast<unsigned long long>(_syncing), static_cast<unsigned long long>(_completed),
                static_cast<unsigned long long>(_errorSyncing));
}

}  // namespace _zyr::driver::transfer::initiator
