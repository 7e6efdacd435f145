#pragma once

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer {

// What the modules that handle both rounds of a file's offer count, on
// either side: the files of each round and its errors, and the bytes and
// time spent on each round. Any thread may count and copy it; counting takes
// no lock, and a copy taken while the modules count holds each value as it
// then stood.
class ZyrdtFileRoundStatistics {
public:
    ZyrdtFileRoundStatistics(const ZyrdtFileRoundStatistics&) = delete;
    ZyrdtFileRoundStatistics& operator=(const ZyrdtFileRoundStatistics&) = delete;

    // Each counts one file; the size is not used.
    void updateOnFileForPreConfirming(uint64_t) { _count(_preConfirming); }
    void updateOnFileForPreConfirmed(uint64_t) { _count(_preConfirmed); }
    void updateOnFileForErrorPreConfirming(uint64_t) { _count(_errorPreConfirming); }
    void updateOnFileForConfirming(uint64_t) { _count(_confirming); }
    void updateOnFileForAccepted(uint64_t) { _count(_accepted); }
    void updateOnFileForErrorConfirming(uint64_t) { _count(_errorConfirming); }

    int64_t getElapsed() const { return _clock.getElapsed(); }
    uint64_t getNumberOfFilesPreConfirming() const { return _get(_preConfirming); }
    uint64_t getNumberOfFilesPreConfirmed() const { return _get(_preConfirmed); }
    uint64_t getNumberOfFilesErrorPreConfirming() const { return _get(_errorPreConfirming); }
    uint64_t getNumberOfFilesConfirming() const { return _get(_confirming); }
    uint64_t getNumberOfFilesAccepted() const { return _get(_accepted); }
    uint64_t getNumberOfFilesErrorConfirming() const { return _get(_errorConfirming); }

protected:
    // The clock's start failure is logged under the tag with the format.
    ZyrdtFileRoundStatistics(const char* tag, const char* clockFailure) : _clock(tag, clockFailure) {}
    ~ZyrdtFileRoundStatistics() = default;

    static void _begin(ZyrdtTimedActivity& activity) { activity.begin(); }
    static void _end(ZyrdtTimedActivity& activity, uint64_t bytes) { activity.end(bytes); }
    static uint64_t _get(const ZyrdtCount& counter) { return counter.get(); }
    // Copies the counters and rounds.
    void _copyTo(ZyrdtFileRoundStatistics& other) const;
    // "<name> <elapsed> usec, <round 1 files>, <round 2 files>, " then
    // middle (already formatted, may be empty), then the two rounds' bytes,
    // times and rates, on standard output.
    void _print(const char* name, const char* middle) const;

    ZyrdtTimedActivity _preConfirm;
    ZyrdtTimedActivity _confirm;

private:
    static void _count(ZyrdtCount& counter) { ++counter; }

    ZyrdtStatisticsClock _clock;
    ZyrdtCount _preConfirming;
    ZyrdtCount _preConfirmed;
    ZyrdtCount _errorPreConfirming;
    ZyrdtCount _confirming;
    ZyrdtCount _accepted;
    ZyrdtCount _errorConfirming;
};

}  // namespace _zyr::driver::transfer
