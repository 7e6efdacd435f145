#pragma once

#include <cstdint>
#include <mutex>

#include "engine/transfer/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::initiator {

// What the file requester counts: the files of each round and its errors,
// and the bytes and time spent making the pre-confirm and confirm requests.
// The requester's worker and the session's thread write it; any thread may
// copy it.
class ZyrdtiFileRequesterStatistics {
public:
    ZyrdtiFileRequesterStatistics();
    ZyrdtiFileRequesterStatistics(const ZyrdtiFileRequesterStatistics&) = delete;
    ZyrdtiFileRequesterStatistics& operator=(const ZyrdtiFileRequesterStatistics&) = delete;

    // Each counts one file; the size is not used.
    void updateOnFileForPreConfirming(uint64_t) { _count(_preConfirming); }
    void updateOnFileForPreConfirmed(uint64_t) { _count(_preConfirmed); }
    void updateOnFileForErrorPreConfirming(uint64_t) { _count(_errorPreConfirming); }
    void updateOnFileForConfirming(uint64_t) { _count(_confirming); }
    void updateOnFileForAccepted(uint64_t) { _count(_accepted); }
    void updateOnFileForErrorConfirming(uint64_t) { _count(_errorConfirming); }
    void startMakePreConfirm() { _begin(_makePreConfirm); }
    void endMakePreConfirm(uint64_t bytes) { _end(_makePreConfirm, bytes); }
    void startMakeConfirm() { _begin(_makeConfirm); }
    void endMakeConfirm(uint64_t bytes) { _end(_makeConfirm, bytes); }

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtiFileRequesterStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfFilesPreConfirming() const { return _get(_preConfirming); }
    uint64_t getNumberOfFilesPreConfirmed() const { return _get(_preConfirmed); }
    uint64_t getNumberOfFilesErrorPreConfirming() const { return _get(_errorPreConfirming); }
    uint64_t getNumberOfFilesConfirming() const { return _get(_confirming); }
    uint64_t getNumberOfFilesAccepted() const { return _get(_accepted); }
    uint64_t getNumberOfFilesErrorConfirming() const { return _get(_errorConfirming); }
    uint64_t getMakePreConfirmSize() const;
    uint64_t getMakePreConfirmTime() const;
    uint64_t getMakeConfirmSize() const;
    uint64_t getMakeConfirmTime() const;

private:
    void _count(uint64_t& counter);
    uint64_t _get(const uint64_t& counter) const;
    void _begin(ZyrdtTimedActivity& activity);
    void _end(ZyrdtTimedActivity& activity, uint64_t bytes);

    mutable std::mutex _mutex;
    ZyrdtStatisticsClock _clock;
    uint64_t _preConfirming = 0;
    uint64_t _preConfirmed = 0;
    uint64_t _errorPreConfirming = 0;
    uint64_t _confirming = 0;
    uint64_t _accepted = 0;
    uint64_t _errorConfirming = 0;
    ZyrdtTimedActivity _makePreConfirm;
    ZyrdtTimedActivity _makeConfirm;
};

}  // namespace _zyr::driver::transfer::initiator
