/*
 * Copies the sync responder's six counters into another statistics object and prints them on one
 * line, while the clock behind the elapsed time stays with the object it was built in.
 */
#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponderStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::initiator {

ZyrdtiFileSyncResponderStatistics::ZyrdtiFileSyncResponderStatistics()
    : _clock("_zyr::driver::transfer::initiator::ZyrdtiFileSyncResponder",
             "Initializing a data and time on a statistics for a module responding of files in synchronization "
             "(err=%d).") {}

// Counters are copied one after another, without a lock, so a copy taken during a transfer can mix
// moments, such as an older confirming count with a newer accepted one. The clock is left out:
// getElapsed on other still reads other's own clock.
void ZyrdtiFileSyncResponderStatistics::query(ZyrdtiFileSyncResponderStatistics& other) const {
    if (&other == this) return;
    other._confirming = _confirming;
    other._accepted = _accepted;
    other._errorConfirming = _errorConfirming;
    other._syncing = _syncing;
    other._completed = _completed;
    other._errorSyncing = _errorSyncing;
}

void ZyrdtiFileSyncResponderStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    std::printf("FileSyncResponderStatistics %lld usec, %llu/%llu(err %llu), %llu/%llu(err %llu)\n",
                static_cast<long long>(elapsed), static_cast<unsigned long long>(_confirming),
                static_cast<unsigned long long>(_accepted), static_cast<unsigned long long>(_errorConfirming),
                static_cast<unsigned long long>(_syncing), static_cast<unsigned long long>(_completed),
                static_cast<unsigned long long>(_errorSyncing));
}

}  // namespace _zyr::driver::transfer::initiator
