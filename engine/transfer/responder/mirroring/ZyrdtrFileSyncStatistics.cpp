#include "engine/transfer/responder/mirroring/ZyrdtrFileSyncStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::responder {

// The requester's record.

ZyrdtrFileSyncRequesterStatistics::ZyrdtrFileSyncRequesterStatistics()
    : _clock("_zyr::driver::transfer::responder::ZyrdtrFileSyncRequesterStatistics",
             "Initializing a data and time on a statistics for a module requesting of files in synchronization "
             "(err=%d).") {}

void ZyrdtrFileSyncRequesterStatistics::updateOnFileForConfirming(uint64_t) {
    std::lock_guard<std::mutex> guard(_mutex);
    ++_confirming;
}

void ZyrdtrFileSyncRequesterStatistics::startSleep() {
    _sleep.begin();
}

void ZyrdtrFileSyncRequesterStatistics::endSleep() {
    std::lock_guard<std::mutex> guard(_mutex);
    _sleep.end(0);
}

uint64_t ZyrdtrFileSyncRequesterStatistics::getNumberOfFilesConfirming() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _confirming;
}

uint64_t ZyrdtrFileSyncRequesterStatistics::getSleepNumberOfTimes() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _sleep.times;
}

uint64_t ZyrdtrFileSyncRequesterStatistics::getSleepTime() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _sleep.microseconds;
}

void ZyrdtrFileSyncRequesterStatistics::query(ZyrdtrFileSyncRequesterStatistics& other) const {
    if (&other == this) return;
    std::scoped_lock guard(_mutex, other._mutex);
    other._confirming = _confirming;
    other._sleep = _sleep;
}

void ZyrdtrFileSyncRequesterStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    std::lock_guard<std::mutex> guard(_mutex);
    std::printf("FileSyncRequesterStatistics %lld usec, %llu, sleep %llu usec/%llu times\n",
                static_cast<long long>(elapsed), static_cast<unsigned long long>(_confirming),
                static_cast<unsigned long long>(_sleep.microseconds), static_cast<unsigned long long>(_sleep.times));
}

// The deleter's record.

ZyrdtrFileSyncDeleterStatistics::ZyrdtrFileSyncDeleterStatistics()
    : _clock("_zyr::driver::transfer::responder::ZyrdtrFileSyncDeleterStatistics",
             "Initializing a data and time on a statistics for a module deleting files in synchronization "
             "(err=%d).") {}

void ZyrdtrFileSyncDeleterStatistics::_count(uint64_t& counter) {
    std::lock_guard<std::mutex> guard(_mutex);
    ++counter;
}

uint64_t ZyrdtrFileSyncDeleterStatistics::_get(const uint64_t& counter) const {
    std::lock_guard<std::mutex> guard(_mutex);
    return counter;
}

void ZyrdtrFileSyncDeleterStatistics::startSleep() {
    _sleep.begin();
}

void ZyrdtrFileSyncDeleterStatistics::endSleep() {
    std::lock_guard<std::mutex> guard(_mutex);
    _sleep.end(0);
}

uint64_t ZyrdtrFileSyncDeleterStatistics::getSleepNumberOfTimes() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _sleep.times;
}

uint64_t ZyrdtrFileSyncDeleterStatistics::getSleepTime() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _sleep.microseconds;
}

void ZyrdtrFileSyncDeleterStatistics::query(ZyrdtrFileSyncDeleterStatistics& other) const {
    if (&other == this) return;
    std::scoped_lock guard(_mutex, other._mutex);
    other._accepted = _accepted;
    other._errorConfirming = _errorConfirming;
    other._syncing = _syncing;
    other._completed = _completed;
    other._errorSyncing = _errorSyncing;
    other._sleep = _sleep;
}

void ZyrdtrFileSyncDeleterStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    std::lock_guard<std::mutex> guard(_mutex);
    std::printf(
        "FileSyncDeleterStatistics %lld usec, %llu(err %llu), %llu/%llu(err %llu), sleep %llu usec/%llu times\n",
        static_cast<long long>(elapsed), static_cast<unsigned long long>(_accepted),
        static_cast<unsigned long long>(_errorConfirming), static_cast<unsigned long long>(_syncing),
        static_cast<unsigned long long>(_completed), static_cast<unsigned long long>(_errorSyncing),
        static_cast<unsigned long long>(_sleep.microseconds), static_cast<unsigned long long>(_sleep.times));
}

}  // namespace _zyr::driver::transfer::responder
