/*
 * Keeps the count, bytes and time of digest calculations behind one mutex, so that one thread can
 * record while others read. A calculation is opened by startCalculation() and closed by
 * endCalculation() with its byte count. Readers either take single values or copy the whole set
 * with query().
 */
#include "engine/transfer/initiator/ZyrdtiFileDigestCalculatorStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initator::ZyrdtiFileDigestCalculatorStatistics";
}

ZyrdtiFileDigestCalculatorStatistics::ZyrdtiFileDigestCalculatorStatistics()
    : _clock(CLAZZ,
             "Initializing a data and time on a statistics for a module calculating digests of files (err=%d).") {}

void ZyrdtiFileDigestCalculatorStatistics::startCalculation() {
    std::lock_guard<std::mutex> guard(_mutex);
    _calculation.begin();
}

void ZyrdtiFileDigestCalculatorStatistics::endCalculation(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    _calculation.end(bytes);
}

void ZyrdtiFileDigestCalculatorStatistics::query(ZyrdtiFileDigestCalculatorStatistics& other) const {
    // Copying onto itself must return early, as the lock below would otherwise take the same mutex
    // twice.
    if (&other == this) return;
    // Takes both mutexes without risk of deadlock, even if two threads copy between the same two
    // objects in opposite directions.
    std::scoped_lock guard(_mutex, other._mutex);
    other._clock = _clock;
    other._calculation = _calculation;
}

void ZyrdtiFileDigestCalculatorStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    // Held across the whole print, so the count, bytes, time and rate on the line belong to the
    // same moment.
    std::lock_guard<std::mutex> guard(_mutex);
    std::printf(
        "FileDigestCalculatorStatistics %lld usec, %llu calculations, calculation %llu bytes/%llu usec(%f bps)\n",
        static_cast<long long>(elapsed), static_cast<unsigned long long>(_calculation.times),
        static_cast<unsigned long long>(_calculation.bytes), static_cast<unsigned long long>(_calculation.microseconds),
        bitsPerSecond(_calculation.bytes, _calculation.microseconds));
}

// Each getter locks for itself, so values from separate calls may straddle an update; use query()
// for a matching set.
uint64_t ZyrdtiFileDigestCalculatorStatistics::getNumberOfCalculation() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _calculation.times;
}

uint64_t ZyrdtiFileDigestCalculatorStatistics::getCalculationSize() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _calculation.bytes;
}

uint64_t ZyrdtiFileDigestCalculatorStatistics::getCalculationTime() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _calculation.microseconds;
}

}  // namespace _zyr::driver::transfer::initiator
