#pragma once

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::initiator {

// What the data-chunk generator counts: chunks and bytes made, and the
// bytes and time of its three activities, acquiring buffers (malloc),
// reading chunks and offering them. The generator's thread writes it
// without a lock; any thread may copy it.
class ZyrdtiDataChunkGeneratorStatistics {
public:
    ZyrdtiDataChunkGeneratorStatistics();
    ZyrdtiDataChunkGeneratorStatistics(const ZyrdtiDataChunkGeneratorStatistics&) = delete;
    ZyrdtiDataChunkGeneratorStatistics& operator=(const ZyrdtiDataChunkGeneratorStatistics&) = delete;

    void updateOnDataChunkGenerated(uint64_t bytes);
    void startMalloc() { _begin(_malloc); }
    void endMalloc(uint64_t bytes) { _end(_malloc, bytes); }
    void startReadChunk() { _begin(_readChunk); }
    void endReadChunk(uint64_t bytes) { _end(_readChunk, bytes); }
    void startOfferChunk() { _begin(_offerChunk); }
    void endOfferChunk(uint64_t bytes) { _end(_offerChunk, bytes); }

    int64_t getElapsed() const { return _clock.getElapsed(); }
    // Copies the counters into the other record.
    void query(ZyrdtiDataChunkGeneratorStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfChunks() const;
    uint64_t getAmountOfData() const;
    uint64_t getMallocSize() const;
    uint64_t getMallocTime() const;
    uint64_t getReadChunkSize() const;
    uint64_t getReadChunkTime() const;
    uint64_t getOfferChunkSize() const;
    uint64_t getOfferChunkTime() const;

private:
    static void _begin(ZyrdtTimedActivity& activity) { activity.begin(); }
    static void _end(ZyrdtTimedActivity& activity, uint64_t bytes) { activity.end(bytes); }

    ZyrdtStatisticsClock _clock;
    ZyrdtCount _chunks;
    ZyrdtCount _bytes;
    ZyrdtTimedActivity _malloc;
    ZyrdtTimedActivity _readChunk;
    ZyrdtTimedActivity _offerChunk;
};

}  // namespace _zyr::driver::transfer::initiator
