/*
 * Keeps running totals for the stage that makes chunks and renders them as one line on standard
 * output. The writing side adds a chunk's size after making it and brackets each activity with a
 * begin and an end call, while readers take a copy through query() or read single values. Nothing
 * here takes a lock, so values read together may come from slightly different moments.
 */
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGeneratorStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiDataChunkGeneratorStatistics";
}

ZyrdtiDataChunkGeneratorStatistics::ZyrdtiDataChunkGeneratorStatistics()
    : _clock(CLAZZ, "Initializing a data and time on a statistics for a module generating chunk data (err=%d).") {}

// A reader that comes between the two additions sees the new chunk but not its bytes: after chunks
// of 100 and 50 bytes it may find 2 chunks and 100 bytes.
void ZyrdtiDataChunkGeneratorStatistics::updateOnDataChunkGenerated(uint64_t bytes) {
    ++_chunks;
    _bytes += bytes;
}

void ZyrdtiDataChunkGeneratorStatistics::query(ZyrdtiDataChunkGeneratorStatistics& other) const {
    // Copying a record onto itself has nothing to do.
    if (&other == this) return;
    other._clock = _clock;
    other._chunks = _chunks;
    other._bytes = _bytes;
    other._malloc = _malloc;
    other._readChunk = _readChunk;
    other._offerChunk = _offerChunk;
}

void ZyrdtiDataChunkGeneratorStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    // The casts match the %lld and %llu conversions exactly, which printf's variable arguments
    // need because it can't convert them itself.
    std::printf(
        "DataChunkGenerator %lld usec, %llu bytes/%llu chunks, malloc %llu bytes/%llu usec(%f bps), read-chunk %llu "
        "bytes/%llu usec(%f bps), offer-chunk %llu bytes/%llu usec(%f bps)\n",
        static_cast<long long>(elapsed), static_cast<unsigned long long>(_bytes),
        static_cast<unsigned long long>(_chunks), static_cast<unsigned long long>(_malloc.bytes),
        static_cast<unsigned long long>(_malloc.microseconds), bitsPerSecond(_malloc.bytes, _malloc.microseconds),
        static_cast<unsigned long long>(_readChunk.bytes), static_cast<unsigned long long>(_readChunk.microseconds),
        bitsPerSecond(_readChunk.bytes, _readChunk.microseconds), static_cast<unsigned long long>(_offerChunk.bytes),
        static_cast<unsigned long long>(_offerChunk.microseconds),
        bitsPerSecond(_offerChunk.bytes, _offerChunk.microseconds));
}

#define ZYRDTI_GENERATOR_GETTER_(Name, Field)                   \
    uint64_t ZyrdtiDataChunkGeneratorStatistics::Name() const { \
        return Field;                                           \
    }
ZYRDTI_GENERATOR_GETTER_(getNumberOfChunks, _chunks)
ZYRDTI_GENERATOR_GETTER_(getAmountOfData, _bytes)
ZYRDTI_GENERATOR_GETTER_(getMallocSize, _malloc.bytes)
ZYRDTI_GENERATOR_GETTER_(getMallocTime, _malloc.microseconds)
ZYRDTI_GENERATOR_GETTER_(getReadChunkSize, _readChunk.bytes)
ZYRDTI_GENERATOR_GETTER_(getReadChunkTime, _readChunk.microseconds)
ZYRDTI_GENERATOR_GETTER_(getOfferChunkSize, _offerChunk.bytes)
ZYRDTI_GENERATOR_GETTER_(getOfferChunkTime, _offerChunk.microseconds)
#undef ZYRDTI_GENERATOR_GETTER_

}  // namespace _zyr::driver::transfer::initiator
