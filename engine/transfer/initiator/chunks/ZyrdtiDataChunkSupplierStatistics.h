#pragma once

#include <cstdint>
#include <mutex>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::initiator {

// What the data-chunk supplier counts: chunks and bytes supplied, and the
// bytes, time and number of its hand-overs to the session. The supplier's
// thread writes it; any thread may copy it.
class ZyrdtiDataChunkSupplierStatistics {
public:
    ZyrdtiDataChunkSupplierStatistics();
    ZyrdtiDataChunkSupplierStatistics(const ZyrdtiDataChunkSupplierStatistics&) = delete;
    ZyrdtiDataChunkSupplierStatistics& operator=(const ZyrdtiDataChunkSupplierStatistics&) = delete;

    void updateOnDataChunkSupplied(uint64_t bytes);
    void startRequestChunk();
    void endRequestChunk(uint64_t bytes);

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtiDataChunkSupplierStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfChunks() const;
    uint64_t getAmountOfData() const;
    uint64_t getRequestChunkSize() const;
    uint64_t getRequestChunkTime() const;

private:
    mutable std::mutex _mutex;
    ZyrdtStatisticsClock _clock;
    uint64_t _chunks = 0;
    uint64_t _bytes = 0;
    ZyrdtTimedActivity _requestChunk;
};

}  // namespace _zyr::driver::transfer::initiator
