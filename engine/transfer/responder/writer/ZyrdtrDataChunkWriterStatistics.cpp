/*
 * Adds up the writer's chunks and bytes and gives them out as a copy, a printed line or single
 * values. The totals raised per chunk are kept apart from the timed write activity, so the two
 * byte figures come from separate calls. No lock is taken here.
 */
#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriterStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtrDataChunkWriterStatistics";
}

ZyrdtrDataChunkWriterStatistics::ZyrdtrDataChunkWriterStatistics()
    : _clock(CLAZZ, "Initializing a data and time on a statistics for a module writing chunk data (err=%d).") {}

// Two calls with 1000 and 500 bytes raise _chunks by 2 and _bytes by 1500; _writeChunk is left
// alone.
void ZyrdtrDataChunkWriterStatistics::updateOnDataChunkWritten(uint64_t bytes) {
    ++_chunks;
    _bytes += bytes;
}

// Fields are copied one after another, so a copy taken while the writer runs can mix counts from
// slightly different moments.
void ZyrdtrDataChunkWriterStatistics::query(ZyrdtrDataChunkWriterStatistics& other) const {
    if (&other == this) return;
    other._clock = _clock;
    other._chunks = _chunks;
    other._bytes = _bytes;
    other._writeChunk = _writeChunk;
    other._queryFile = _queryFile;
}

void ZyrdtrDataChunkWriterStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    // printf does not convert arguments to suit its format, so each is cast to the type its
    // conversion reads.
    std::printf(
        "DataChunkWriter %lld usec, %llu bytes/%llu chunks, write-chunk %llu bytes/%llu usec(%f bps), query-file "
        "%llu times/%llu usec\n",
        static_cast<long long>(elapsed), static_cast<unsigned long long>(_bytes),
        static_cast<unsigned long long>(_chunks), static_cast<unsigned long long>(_writeChunk.bytes),
        static_cast<unsigned long long>(_writeChunk.microseconds),
        static_cast<double>(bitsPerSecond(_writeChunk.bytes, _writeChunk.microseconds)),
        static_cast<unsigned long long>(_queryFile.times), static_cast<unsigned long long>(_queryFile.microseconds));
}

#define ZYRDTR_WRITER_GETTER_(Name, Field)                   \
    uint64_t ZyrdtrDataChunkWriterStatistics::Name() const { \
        return Field;                                        \
    }
ZYRDTR_WRITER_GETTER_(getNumberOfChunks, _chunks)
ZYRDTR_WRITER_GETTER_(getAmountOfData, _bytes)
ZYRDTR_WRITER_GETTER_(getWriteChunkSize, _writeChunk.bytes)
ZYRDTR_WRITER_GETTER_(getWriteChunkTime, _writeChunk.microseconds)
ZYRDTR_WRITER_GETTER_(getQueryFileNumberOfTimes, _queryFile.times)
ZYRDTR_WRITER_GETTER_(getQueryFileTime, _queryFile.microseconds)
#undef ZYRDTR_WRITER_GETTER_

}  // namespace _zyr::driver::transfer::responder
