#pragma once

#include <time.h>

#include <cstdint>
#include <mutex>

namespace _zyr::driver::transfer {

// What one walk context, or the whole file finder of either side, did: the records it
// offered and their bytes, and how long and how often it slept and worked.
// Times are taken from the monotonic clock. Each record has its own lock,
// so another thread may read it while the finder's thread counts.
class ZyrdtFileFinderStatistics {
public:
    ZyrdtFileFinderStatistics();

    // Copies every field into the other record.
    void query(ZyrdtFileFinderStatistics& into) const;
    // Adds the counters (not the times of construction) into the other.
    void queryInMerge(ZyrdtFileFinderStatistics& into) const;
    void updateOnFileOfferedForWaiting(uint64_t fileSize);
    void startSleep();
    void endSleep();
    void startPerf();
    void endPerf();

    uint64_t getNumberOfFiles() const;
    uint64_t getAmountOfSize() const;
    uint64_t getSleepNumberOfTimes() const;
    uint64_t getSleepTime() const;
    uint64_t getPerfNumberOfTimes() const;
    uint64_t getPerfTime() const;
    // Microseconds since construction; 0 when the clock could not be read.
    int64_t getElapsed() const;
    // One line on standard output.
    void printToStd() const;

private:
    struct Counters {
        uint64_t files = 0;
        uint64_t size = 0;
        uint64_t sleepNumber = 0;
        uint64_t sleepTime = 0;
        uint64_t perfNumber = 0;
        uint64_t perfTime = 0;
    };

    Counters _counters() const;

    mutable std::mutex _mutex;
    struct timespec _start {};
    int32_t _startError = 0;
    struct timespec _sleepStart {};
    struct timespec _perfStart {};
    Counters _values;
};

}  // namespace _zyr::driver::transfer
