/*
 * Counts the files in the pre-confirm and confirm rounds and times the making of both kinds of
 * request. The public update methods in the class pass a member by reference to a few private
 * helpers, which do the locking. One mutex covers all counters and both activities, since more
 * than one thread writes them.
 */
#include "engine/transfer/initiator/ZyrdtiFileRequesterStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::initiator {

ZyrdtiFileRequesterStatistics::ZyrdtiFileRequesterStatistics()
    : _clock("_zyr::driver::initiator::ZyrdiFileRequester",
             "Initializing a data and time on a statistics for a module requesting files (err=%d).") {}

// The caller only binds a reference to the member; the read and increment happen here under the
// lock, so simultaneous updates are not lost.
void ZyrdtiFileRequesterStatistics::_count(uint64_t& counter) {
    std::lock_guard<std::mutex> guard(_mutex);
    ++counter;
}

// The reference matters: a parameter passed by value would be read before the mutex is taken.
uint64_t ZyrdtiFileRequesterStatistics::_get(const uint64_t& counter) const {
    std::lock_guard<std::mutex> guard(_mutex);
    return counter;
}

// The activity passed here must be the one later passed to _end. Pre-confirm and confirm have
// separate activities, so their times are kept apart.
void ZyrdtiFileRequesterStatistics::_begin(ZyrdtTimedActivity& activity) {
    std::lock_guard<std::mutex> guard(_mutex);
    activity.begin();
}

void ZyrdtiFileRequesterStatistics::_end(ZyrdtTimedActivity& activity, uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    activity.end(bytes);
}

// Reads the field under the lock itself, as do the three getters after it.
uint64_t ZyrdtiFileRequesterStatistics::getMakePreConfirmSize() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _makePreConfirm.bytes;
}

uint64_t ZyrdtiFileRequesterStatistics::getMakePreConfirmTime() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _makePreConfirm.microseconds;
}

uint64_t ZyrdtiFileRequesterStatistics::getMakeConfirmSize() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _makeConfirm.bytes;
}

uint64_t ZyrdtiFileRequesterStatistics::getMakeConfirmTime() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _makeConfirm.microseconds;
}

void ZyrdtiFileRequesterStatistics::query(ZyrdtiFileRequesterStatistics& other) const {
    // Without this check, copying an object onto itself would lock one mutex twice.
    if (&other == this) return;
    // Both objects stay locked until the last field is copied, so the counters in the copy match
    // one another.
    std::scoped_lock guard(_mutex, other._mutex);
    other._preConfirming = _preConfirming;
    other._preConfirmed = _preConfirmed;
    other._errorPreConfirming = _errorPreConfirming;
    other._confirming = _confirming;
    other._accepted = _accepted;
    other._errorConfirming = _errorConfirming;
    other._makePreConfirm = _makePreConfirm;
    other._makeConfirm = _makeConfirm;
}

void ZyrdtiFileRequesterStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    std::lock_guard<std::mutex> guard(_mutex);
    // The two groups are pre-confirming/pre-confirmed and confirming/accepted, each followed by
    // its errors: 10 files confirming, 9 accepted and 1 failed print as 10/9(err 1). Arguments
    // must keep the order of the format.
    std::printf(
        "FileRequester %lld usec, %llu/%llu(err %llu), %llu/%llu(err %llu), pre-conf %llu bytes/%llu usec(%f bps), "
        "conf %llu bytes/%llu usec(%f bps)\n",
        static_cast<long long>(elapsed), static_cast<unsigned long long>(_preConfirming),
        static_cast<unsigned long long>(_preConfirmed), static_cast<unsigned long long>(_errorPreConfirming),
        static_cast<unsigned long long>(_confirming), static_cast<unsigned long long>(_accepted),
        static_cast<unsigned long long>(_errorConfirming), static_cast<unsigned long long>(_makePreConfirm.bytes),
        static_cast<unsigned long long>(_makePreConfirm.microseconds),
        static_cast<double>(bitsPerSecond(_makePreConfirm.bytes, _makePreConfirm.microseconds)),
        static_cast<unsigned long long>(_makeConfirm.bytes), static_cast<unsigned long long>(_makeConfirm.microseconds),
        static_cast<double>(bitsPerSecond(_makeConfirm.bytes, _makeConfirm.microseconds)));
}

}  // namespace _zyr::driver::transfer::initiator
