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

void ZyrdtFileFinderStatistics::query(ZyrdtFileFinderStatistics& into) const {
    if (&into == this) return;
    into._start = _start;
    into._startError = _startError;
    into._files = _files;
    into._size = _size;
    into._sleep = _sleep;
    into._perf = _perf;
}

void ZyrdtFileFinderStatistics::queryInMerge(ZyrdtFileFinderStatistics& into) const {
    into._files += _files;
    into._size += _size;
    into._sleep.times += _sleep.times;
    into._sleep.microseconds += _sleep.microseconds;
    into._perf.times += _perf.times;
    into._perf.microseconds += _perf.microseconds;
}

void ZyrdtFileFinderStatistics::updateOnFileOfferedForWaiting(uint64_t fileSize) {
    ++_files;
    _size += fileSize;
}

void ZyrdtFileFinderStatistics::startSleep() {
    _sleep.begin();
}

void ZyrdtFileFinderStatistics::endSleep() {
    _sleep.end(0);
}

void ZyrdtFileFinderStatistics::startPerf() {
    _perf.begin();
}

void ZyrdtFileFinderStatistics::endPerf() {
    _perf.end(0);
}

uint64_t ZyrdtFileFinderStatistics::getNumberOfFiles() const {
    return _files;
}
uint64_t ZyrdtFileFinderStatistics::getAmountOfSize() const {
    return _size;
}
uint64_t ZyrdtFileFinderStatistics::getSleepNumberOfTimes() const {
    return _sleep.times;
}
uint64_t ZyrdtFileFinderStatistics::getSleepTime() const {
    return _sleep.microseconds;
}
uint64_t ZyrdtFileFinderStatistics::getPerfNumberOfTimes() const {
    return _perf.times;
}
uint64_t ZyrdtFileFinderStatistics::getPerfTime() const {
    return _perf.microseconds;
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
    std::printf("FileFinder %lld usec, %llu bytes/%llu files, sleep %llu usec/%llu times, perf %llu usec/%llu times\n",
                static_cast<long long>(getElapsed()), static_cast<unsigned long long>(getAmountOfSize()),
                static_cast<unsigned long long>(getNumberOfFiles()), static_cast<unsigned long long>(getSleepTime()),
                static_cast<unsigned long long>(getSleepNumberOfTimes()),
                static_cast<unsigned long long>(getPerfTime()),
                static_cast<unsigned long long>(getPerfNumberOfTimes()));
}

}  // namespace _zyr::driver::transfer
