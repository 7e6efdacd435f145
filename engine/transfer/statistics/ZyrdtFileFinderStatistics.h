#pragma once

#include <time.h>

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer {

// What one walk context, or the whole file finder of either side, did: the records it
// offered and their bytes, and how long and how often it slept and worked.
// Times are taken from the monotonic clock. The finder's thread counts
// without a lock; another thread may read or copy the record meanwhile and
// sees each value as it then stood.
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
    struct timespec _start {};
    int32_t _startError = 0;
    ZyrdtCount _files;
    ZyrdtCount _size;
    ZyrdtTimedActivity _sleep;
    ZyrdtTimedActivity _perf;
};

}  // namespace _zyr::driver::transfer
