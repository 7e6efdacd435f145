/*
 * Keeps the receiver's running totals and hands them out as a copy, a printed line or single
 * values. The receiver brackets each notification with startNotifyChunk and endNotifyChunk, and
 * calls updateOnDataChunkReceived in between only once the queue has taken the chunk. A dropped
 * chunk therefore adds time but neither bytes nor a count.
 */
#include "engine/transfer/responder/writer/ZyrdtrDataChunkReceiverStatistics.h"

#include <cstdio>

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtrDataChunkReceiverStatistics";
}

ZyrdtrDataChunkReceiverStatistics::ZyrdtrDataChunkReceiverStatistics()
    : _clock(CLAZZ, "Initializing a data and time on a statistics for a module receiving chunk data (err=%d).") {}

void ZyrdtrDataChunkReceiverStatistics::updateOnDataChunkReceived(uint64_t bytes) {
    ++_chunks;
    _bytes += bytes;
}

void ZyrdtrDataChunkReceiverStatistics::query(ZyrdtrDataChunkReceiverStatistics& other) const {
    // Copying onto itself would change nothing, so it ends here.
    if (&other == this) return;
    other._clock = _clock;
    // The fields are copied one by one without a lock: a copy taken during an update can count a
    // chunk whose bytes are still missing.
    other._chunks = _chunks;
    other._bytes = _bytes;
    other._notifyChunk = _notifyChunk;
}

void ZyrdtrDataChunkReceiverStatistics::printToStd() const {
    const int64_t elapsed = getElapsed();
    // The rate rests on the time spent inside notifications, waits for queue room included, not on
    // the elapsed time printed first.
    std::printf("DataChunkReceiver %lld usec, %llu bytes/%llu chunks, notify-chunk %llu bytes/%llu usec(%f bps)\n",
                static_cast<long long>(elapsed), static_cast<unsigned long long>(_bytes),
                static_cast<unsigned long long>(_chunks), static_cast<unsigned long long>(_notifyChunk.bytes),
                static_cast<unsigned long long>(_notifyChunk.microseconds),
                static_cast<double>(bitsPerSecond(_notifyChunk.bytes, _notifyChunk.microseconds)));
}

#define ZYRDTR_RECEIVER_GETTER_(Name, Field)                   \
    uint64_t ZyrdtrDataChunkReceiverStatistics::Name() const { \
        return Field;                                          \
    }
ZYRDTR_RECEIVER_GETTER_(getNumberOfChunks, _chunks)
ZYRDTR_RECEIVER_GETTER_(getAmountOfData, _bytes)
ZYRDTR_RECEIVER_GETTER_(getNotifyChunkSize, _notifyChunk.bytes)
ZYRDTR_RECEIVER_GETTER_(getNotifyChunkTime, _notifyChunk.microseconds)
#undef ZYRDTR_RECEIVER_GETTER_

}  // namespace _zyr::driver::transfer::responder
