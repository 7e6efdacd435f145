#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriterStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtrDataChunkWriterStatistics";
}

ZyrdtrDataChunkWriterStatistics::ZyrdtrDataChunkWriterStatistics()
    : _clock(CLAZZ, "Initializing a data and time on a statistics for a module writing chunk data (err=%d).") {}

void ZyrdtrDataChunkWriterStatistics::updateOnDataChunkWritten(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    ++_chunks;
    _bytes += bytes;
}

void ZyrdtrDataChunkWriterStatistics::startWriteChunk() {
    std::lock_guard<std::mutex> guard(_mutex);
    _writeChunk.begin();
}

void ZyrdtrDataChunkWriterStatistics::endWriteChunk(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    _writeChunk.end(bytes);
}

void ZyrdtrDataChunkWriterStatistics::startQueryFile() {
    std::lock_guard<std::mutex> guard(_mutex);
    _queryFile.begin();
}

void ZyrdtrDataChunkWriterStatistics::endQueryFile() {
    std::lock_guard<std::mutex> guard(_mutex);
    _queryFile.end(0);
}

void ZyrdtrDataChunkWriterStatistics::query(ZyrdtrDataChunkWriterStatistics& other) const {
    if (&other == this) return;
    std::scoped_lock guard(_mutex, other._mutex);
    other._clock = _clock;
    other._chunks = _chunks;
    other._bytes = _bytes;
    other._writeChunk = _writeChunk;
    other._queryFile = _queryFile;
}

void ZyrdtrDataChunkWriterStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    std::lock_guard<std::mutex> guard(_mutex);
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
        std::lock_guard<std::mutex> guard(_mutex);           \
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
