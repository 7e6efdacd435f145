#pragma once

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::initiator {

// What the sync responder counts: the mirroring queries taken, answered and
// closed. The responder's worker and the session's thread write it without
// a lock; any thread may copy it. The two error counters are kept for the record's
// shape and stay 0.
class ZyrdtiFileSyncResponderStatistics {
public:
    ZyrdtiFileSyncResponderStatistics();
    ZyrdtiFileSyncResponderStatistics(const ZyrdtiFileSyncResponderStatistics&) = delete;
    ZyrdtiFileSyncResponderStatistics& operator=(const ZyrdtiFileSyncResponderStatistics&) = delete;

    // Each counts one sync file; the size is not used.
    void updateOnFileForConfirming(uint64_t) { _count(_confirming); }
    void updateOnFileForAccepted(uint64_t) { _count(_accepted); }
    void updateOnFileForErrorConfirming(uint64_t) { _count(_errorConfirming); }
    void updateOnFileForSyncing(uint64_t) { _count(_syncing); }
    void updateOnFileForCompleted(uint64_t) { _count(_completed); }
    void updateOnFileForErrorSyncing(uint64_t) { _count(_errorSyncing); }

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtiFileSyncResponderStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfFilesConfirming() const { return _get(_confirming); }
    uint64_t getNumberOfFilesAccepted() const { return _get(_accepted); }
    uint64_t getNumberOfFilesErrorConfirming() const { return _get(_errorConfirming); }
    uint64_t getNumberOfFilesSyncing() const { return _get(_syncing); }
    uint64_t getNumberOfFilesCompleted() const { return _get(_completed); }
    uint64_t getNumberOfFilesErrorSyncing() const { return _get(_errorSyncing); }

private:
    static void _count(ZyrdtCount& counter) { ++counter; }
    static uint64_t _get(const ZyrdtCount& counter) { return counter.get(); }

    ZyrdtStatisticsClock _clock;
    ZyrdtCount _confirming;
    ZyrdtCount _accepted;
    ZyrdtCount _errorConfirming;
    ZyrdtCount _syncing;
    ZyrdtCount _completed;
    ZyrdtCount _errorSyncing;
};

}  // namespace _zyr::driver::transfer::initiator
