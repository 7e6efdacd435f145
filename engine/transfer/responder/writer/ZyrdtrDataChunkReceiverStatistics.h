#pragma once

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::responder {

// What the data-chunk receiver counts: the chunks and bytes received, and
// the bytes and time of its notifications. The thread that hands the
// chunks over (a session's, or a local copy's reader) writes it without a
// lock; any thread may copy it.
class ZyrdtrDataChunkReceiverStatistics {
public:
    ZyrdtrDataChunkReceiverStatistics();
    ZyrdtrDataChunkReceiverStatistics(const ZyrdtrDataChunkReceiverStatistics&) = delete;
    ZyrdtrDataChunkReceiverStatistics& operator=(const ZyrdtrDataChunkReceiverStatistics&) = delete;

    void updateOnDataChunkReceived(uint64_t bytes);
    void startNotifyChunk() { _notifyChunk.begin(); }
    void endNotifyChunk(uint64_t bytes) { _notifyChunk.end(bytes); }

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtrDataChunkReceiverStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfChunks() const;
    uint64_t getAmountOfData() const;
    uint64_t getNotifyChunkSize() const;
    uint64_t getNotifyChunkTime() const;

private:
    ZyrdtStatisticsClock _clock;
    ZyrdtCount _chunks;
    ZyrdtCount _bytes;
    ZyrdtTimedActivity _notifyChunk;
};

}  // namespace _zyr::driver::transfer::responder
