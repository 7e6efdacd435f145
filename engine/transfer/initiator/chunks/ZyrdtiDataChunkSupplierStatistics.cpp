/*
 * Keeps the totals of the stage that hands chunks to the session, guarding the counters with one
 * mutex so that other threads can read them during a run. The supplier brackets each hand-over
 * with startRequestChunk() and endRequestChunk(), then counts the chunk as supplied. Use query()
 * for a set of values that belong together.
 */
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplierStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiDataChunkSupplierStatistics";
}

ZyrdtiDataChunkSupplierStatistics::ZyrdtiDataChunkSupplierStatistics()
    : _clock(CLAZZ, "Initializing a data and time on a statistics for a module generating chunk data (err=%d).") {}

void ZyrdtiDataChunkSupplierStatistics::updateOnDataChunkSupplied(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    ++_chunks;
    _bytes += bytes;
}

// The lock is released again before the hand-over itself, so a long wait in the session doesn't
// block readers.
void ZyrdtiDataChunkSupplierStatistics::startRequestChunk() {
    std::lock_guard<std::mutex> guard(_mutex);
    _requestChunk.begin();
}

void ZyrdtiDataChunkSupplierStatistics::endRequestChunk(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_mutex);
    _requestChunk.end(bytes);
}

void ZyrdtiDataChunkSupplierStatistics::query(ZyrdtiDataChunkSupplierStatistics& other) const {
    // Needed for more than speed: the lock below would otherwise take the same mutex twice.
    if (&other == this) return;
    // scoped_lock takes both mutexes without deadlock, even when two threads copy between the same
    // two records in opposite directions.
    std::scoped_lock guard(_mutex, other._mutex);
    other._clock = _clock;
    other._chunks = _chunks;
    other._bytes = _bytes;
    other._requestChunk = _requestChunk;
}

void ZyrdtiDataChunkSupplierStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    // Held through the print, so the counters on the line belong to one moment.
    std::lock_guard<std::mutex> guard(_mutex);
    std::printf(
        "DataChunkSupplier %lld usec, %llu bytes/%llu chunks, req-chunk %llu bytes/%llu usec/%llu times(%f bps)\n",
        static_cast<long long>(elapsed), static_cast<unsigned long long>(_bytes),
        static_cast<unsigned long long>(_chunks), static_cast<unsigned long long>(_requestChunk.bytes),
        static_cast<unsigned long long>(_requestChunk.microseconds),
        static_cast<unsigned long long>(_requestChunk.times),
        bitsPerSecond(_requestChunk.bytes, _requestChunk.microseconds));
}

// Each getter locks for itself, so the supplier may count another chunk between two calls.
#define ZYRDTI_SUPPLIER_GETTER_(Name, Field)                   \
    uint64_t ZyrdtiDataChunkSupplierStatistics::Name() const { \
        std::lock_guard<std::mutex> guard(_mutex);             \
        return Field;                                          \
    }
ZYRDTI_SUPPLIER_GETTER_(getNumberOfChunks, _chunks)
ZYRDTI_SUPPLIER_GETTER_(getAmountOfData, _bytes)
ZYRDTI_SUPPLIER_GETTER_(getRequestChunkSize, _requestChunk.bytes)
ZYRDTI_SUPPLIER_GETTER_(getRequestChunkTime, _requestChunk.microseconds)
#undef ZYRDTI_SUPPLIER_GETTER_

}  // namespace _zyr::driver::transfer::initiator
