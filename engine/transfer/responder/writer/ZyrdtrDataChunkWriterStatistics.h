#pragma once

#include <cstdint>

#include "engine/transfer/statistics/ZyrdtModuleTiming.h"

namespace _zyr::driver::transfer::responder {

// What the data-chunk writer counts: the chunks and bytes written, the
// bytes and time of its writes and the number and time of its file
// look-ups. The writer's thread writes it without a lock; any thread may
// copy it.
class ZyrdtrDataChunkWriterStatistics {
public:
    ZyrdtrDataChunkWriterStatistics();
    ZyrdtrDataChunkWriterStatistics(const ZyrdtrDataChunkWriterStatistics&) = delete;
    ZyrdtrDataChunkWriterStatistics& operator=(const ZyrdtrDataChunkWriterStatistics&) = delete;

    void updateOnDataChunkWritten(uint64_t bytes);
    void startWriteChunk() { _writeChunk.begin(); }
    void endWriteChunk(uint64_t bytes) { _writeChunk.end(bytes); }
    void startQueryFile() { _queryFile.begin(); }
    void endQueryFile() { _queryFile.end(0); }

    int64_t getElapsed() const { return _clock.getElapsed(); }
    void query(ZyrdtrDataChunkWriterStatistics& other) const;
    void printToStd() const;

    uint64_t getNumberOfChunks() const;
    uint64_t getAmountOfData() const;
    uint64_t getWriteChunkSize() const;
    uint64_t getWriteChunkTime() const;
    uint64_t getQueryFileNumberOfTimes() const;
    uint64_t getQueryFileTime() const;

private:
    ZyrdtStatisticsClock _clock;
    ZyrdtCount _chunks;
    ZyrdtCount _bytes;
    ZyrdtTimedActivity _writeChunk;
    ZyrdtTimedActivity _queryFile;
};

}  // namespace _zyr::driver::transfer::responder
