#pragma once

#include <cstdint>
#include <mutex>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::responder {

// What the data-chunk receiver counts: the chunks and bytes received, and
// the bytes and time of its notifications. The session thread writes it;
// any thread may copy it.
class ZyrdtrDataChunkReceiverStatistics {
public:
    ZyrdtrDataChunkReceiverStatistics();
    ZyrdtrDataChunkReceiverStatistics(const ZyrdtrDataChunkReceiverStatistics&) = delete;
    ZyrdtrDataChunkReceiverStatistics& operator=(const ZyrdtrDataChunkReceiverStatistics&) = delete;

    void updateOnDataChunkReceived(uint64_t bytes);
    void startNotifyChunk();
    void endNotifyChunk(uint64_t bytes);

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtrDataChunkReceiverStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfChunks() const;
    uint64_t getAmountOfData() const;
    uint64_t getNotifyChunkSize() const;
    uint64_t getNotifyChunkTime() const;

private:
    mutable std::mutex _mutex;
    ZyrdtStatisticsClock _clock;
    uint64_t _chunks = 0;
    uint64_t _bytes = 0;
    ZyrdtTimedActivity _notifyChunk;
};

}  // namespace _zyr::driver::transfer::responder
