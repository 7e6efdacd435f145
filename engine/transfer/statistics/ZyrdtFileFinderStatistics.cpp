#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"

#include <cerrno>
#include <cstdio>

#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtFileFinderStatistics";

int32_t now(struct timespec& time) {
    return clock_gettime(CLOCK_MONOTONIC, &time) == 0 ? 0 : errno;
}

uint64_t microsecondsSince(const struct timespec& start) {
    struct timespec end {};
    if (now(end) != 0) return 0;
    const int64_t elapsed = (static_cast<int64_t>(end.tv_sec) - start.tv_sec) * 1000000 +
                            (static_cast<int64_t>(end.tv_nsec) - start.tv_nsec) / 1000;
    return elapsed > 0 ? static_cast<uint64_t>(elapsed) : 0;
}

}  // namespace

ZyrdtFileFinderStatistics::ZyrdtFileFinderStatistics() {
    _startError = now(_start);
    if (_startError != 0) {
        _SEFOLogErr(CLAZZ, 0, __LINE__,
                    "Initializing a data and time on a statistics for a module finding files (err=%d).", _startError);
    }
}

ZyrdtFileFinderStatistics::Counters ZyrdtFileFinderStatistics::_counters() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _values;
}

void ZyrdtFileFinderStatistics::query(ZyrdtFileFinderStatistics& into) const {
    if (&into == this) return;
    const std::scoped_lock lock(_mutex, into._mutex);
    into._start = _start;
    into._startError = _startError;
    into._sleepStart = _sleepStart;
    into._perfStart = _perfStart;
    into._values = _values;
}

void ZyrdtFileFinderStatistics::queryInMerge(ZyrdtFileFinderStatistics& into) const {
    const Counters mine = _counters();
    const std::lock_guard<std::mutex> lock(into._mutex);
    into._values.files += mine.files;
    into._values.size += mine.size;
    into._values.sleepNumber += mine.sleepNumber;
    into._values.sleepTime += mine.sleepTime;
    into._values.perfNumber += mine.perfNumber;
    into._values.perfTime += mine.perfTime;
}

void ZyrdtFileFinderStatistics::updateOnFileOfferedForWaiting(uint64_t fileSize) {
    const std::lock_guard<std::mutex> lock(_mutex);
    ++_values.files;
    _values.size += fileSize;
}

// The starts are taken under the lock too: query copies them.
void ZyrdtFileFinderStatistics::startSleep() {
    const std::lock_guard<std::mutex> lock(_mutex);
    now(_sleepStart);
}

void ZyrdtFileFinderStatistics::endSleep() {
    const std::lock_guard<std::mutex> lock(_mutex);
    ++_values.sleepNumber;
    _values.sleepTime += microsecondsSince(_sleepStart);
}

void ZyrdtFileFinderStatistics::startPerf() {
    const std::lock_guard<std::mutex> lock(_mutex);
    now(_perfStart);
}

void ZyrdtFileFinderStatistics::endPerf() {
    const std::lock_guard<std::mutex> lock(_mutex);
    ++_values.perfNumber;
    _values.perfTime += microsecondsSince(_perfStart);
}

uint64_t ZyrdtFileFinderStatistics::getNumberOfFiles() const {
    return _counters().files;
}
uint64_t ZyrdtFileFinderStatistics::getAmountOfSize() const {
    return _counters().size;
}
uint64_t ZyrdtFileFinderStatistics::getSleepNumberOfTimes() const {
    return _counters().sleepNumber;
}
uint64_t ZyrdtFileFinderStatistics::getSleepTime() const {
    return _counters().sleepTime;
}
uint64_t ZyrdtFileFinderStatistics::getPerfNumberOfTimes() const {
    return _counters().perfNumber;
}
uint64_t ZyrdtFileFinderStatistics::getPerfTime() const {
    return _counters().perfTime;
}

int64_t ZyrdtFileFinderStatistics::getElapsed() const {
    if (_startError != 0) return 0;
    struct timespec probe {};
    const int32_t error = now(probe);
    if (error != 0) {
        _SEFOLogErr(CLAZZ, 0, __LINE__, "Getting a current date and time was failed (err=%d).", error);
        return 0;
    }
    return static_cast<int64_t>(microsecondsSince(_start));
}

void ZyrdtFileFinderStatistics::printToStd() const {
    const Counters values = _counters();
    std::printf("FileFinder %lld usec, %llu bytes/%llu files, sleep %llu usec/%llu times, perf %llu usec/%llu times\n",
                static_cast<long long>(getElapsed()), static_cast<unsigned long long>(values.size),
                static_cast<unsigned long long>(values.files), static_cast<unsigned long long>(values.sleepTime),
                static_cast<unsigned long long>(values.sleepNumber), static_cast<unsigned long long>(values.perfTime),
                static_cast<unsigned long long>(values.perfNumber));
}

}  // namespace _zyr::driver::transfer
