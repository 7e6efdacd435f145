#pragma once

#include <cstdint>
#include <mutex>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::responder {

// The counters of the sync requester and the sync deleter. The session's
// thread and the worker count at once under the record's lock; the sleep
// counters are written by the worker's own thread only. Any thread may copy
// a record.
class ZyrdtrFileSyncRequesterStatistics {
public:
    ZyrdtrFileSyncRequesterStatistics();
    ZyrdtrFileSyncRequesterStatistics(const ZyrdtrFileSyncRequesterStatistics&) = delete;
    ZyrdtrFileSyncRequesterStatistics& operator=(const ZyrdtrFileSyncRequesterStatistics&) = delete;

    // One query made; the size is not used.
    void updateOnFileForConfirming(uint64_t);
    void startSleep();
    void endSleep();

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtrFileSyncRequesterStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfFilesConfirming() const;
    uint64_t getSleepNumberOfTimes() const;
    uint64_t getSleepTime() const;

private:
    mutable std::mutex _mutex;
    ZyrdtStatisticsClock _clock;
    ZyrdtTimedActivity _sleep;
    uint64_t _confirming = 0;
};

class ZyrdtrFileSyncDeleterStatistics {
public:
    ZyrdtrFileSyncDeleterStatistics();
    ZyrdtrFileSyncDeleterStatistics(const ZyrdtrFileSyncDeleterStatistics&) = delete;
    ZyrdtrFileSyncDeleterStatistics& operator=(const ZyrdtrFileSyncDeleterStatistics&) = delete;

    // Each counts one sync file; the size is not used. Error syncing is
    // kept for the record's shape and stays 0.
    void updateOnFileForAccepted(uint64_t) { _count(_accepted); }
    void updateOnFileForErrorConfirming(uint64_t) { _count(_errorConfirming); }
    void updateOnFileForSyncing(uint64_t) { _count(_syncing); }
    void updateOnFileForCompleted(uint64_t) { _count(_completed); }
    void startSleep();
    void endSleep();

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtrFileSyncDeleterStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfFilesAccepted() const { return _get(_accepted); }
    uint64_t getNumberOfFilesErrorConfirming() const { return _get(_errorConfirming); }
    uint64_t getNumberOfFilesSyncing() const { return _get(_syncing); }
    uint64_t getNumberOfFilesCompleted() const { return _get(_completed); }
    uint64_t getNumberOfFilesErrorSyncing() const { return _get(_errorSyncing); }
    uint64_t getSleepNumberOfTimes() const;
    uint64_t getSleepTime() const;

private:
    void _count(uint64_t& counter);
    uint64_t _get(const uint64_t& counter) const;

    mutable std::mutex _mutex;
    ZyrdtStatisticsClock _clock;
    ZyrdtTimedActivity _sleep;
    uint64_t _accepted = 0;
    uint64_t _errorConfirming = 0;
    uint64_t _syncing = 0;
    uint64_t _completed = 0;
    uint64_t _errorSyncing = 0;
};

}  // namespace _zyr::driver::transfer::responder
