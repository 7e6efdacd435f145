/*
 * Gathers the timing figures of digest calculations under one mutex, so that a reader never sees a
 * calculation half recorded. startCalculation and endCalculation form a pair around each
 * calculation, and query copies the figures into another object for reporting.
 */
#include "engine/transfer/reading/ZyrdtFileDigestCalculatorStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer {

ZyrdtFileDigestCalculatorStatistics::ZyrdtFileDigestCalculatorStatistics(const char* tag)
    : _clock(tag, "Initializing a data and time on a statistics for a module calculating digests of files (err=%d).") {}

void ZyrdtFileDigestCalculatorStatistics::startCalculation() {
    std::lock_guard<std::mutex> guard(_mutex);
    _calculation.begin();
}

void ZyrdtFileDigestCalculatorStatistics::endCalculation(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    _calculation.end(bytes);
}

void ZyrdtFileDigestCalculatorStatistics::query(ZyrdtFileDigestCalculatorStatistics& other) const {
    // Copying onto itself must stop here: the lock below would take the same non-recursive mutex
    // twice.
    if (&other == this) return;
    // Both mutexes are taken together without a fixed order, so two objects copied into each other
    // at the same time cannot deadlock.
    std::scoped_lock guard(_mutex, other._mutex);
    other._clock = _clock;
    other._calculation = _calculation;
}

void ZyrdtFileDigestCalculatorStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    // Held over the whole print, so count, bytes and time belong to the same moment; separate
    // getter calls may straddle a calculation.
    std::lock_guard<std::mutex> guard(_mutex);
    std::printf(
        "FileDigestCalculatorStatistics %lld usec, %llu calculations, calculation %llu bytes/%llu usec(%f bps)\n",
        static_cast<long long>(elapsed), static_cast<unsigned long long>(_calculation.times),
        static_cast<unsigned long long>(_calculation.bytes), static_cast<unsigned long long>(_calculation.microseconds),
        bitsPerSecond(_calculation.bytes, _calculation.microseconds));
}

uint64_t ZyrdtFileDigestCalculatorStatistics::getNumberOfCalculation() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _calculation.times;
}

uint64_t ZyrdtFileDigestCalculatorStatistics::getCalculationSize() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _calculation.bytes;
}

uint64_t ZyrdtFileDigestCalculatorStatistics::getCalculationTime() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _calculation.microseconds;
}

}  // namespace _zyr::driver::transfer
