#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
class ZyrpMultipleDataChunkMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::transfer::initiator {
class ZyrdtiDataChunk;
}

namespace _zyr::driver::transfer::session::initiator {

// The sending side's DATA CHUNK messages, bounded by a capacity in bytes.
// Small chunks gather as slices of one multiple DATA CHUNK until it reaches
// the maximum data-chunk message length, or fills the queue to its capacity
// (the maximum may lie beyond it); a chunk of half that length or
// more, one beyond what a slice carries, or one to be flushed that finds no
// open bundle, travels alone in a single DATA CHUNK. Each accepted chunk's
// data and digest buffers pass into the message without a copy. No lock of
// its own: the sending session adapter serialises every call.
class ZyrpDataChunkMessageQueue : private _zyr::driver::_session::q::VuriMessageQueue {
public:
    ZyrpDataChunkMessageQueue() = default;
    ~ZyrpDataChunkMessageQueue() override;

    // A capacity that the byte total reaches closes the open bundle.
    void setCapacity(uint64_t bytes);
    void setMaximumSizeOfDataChunks(uint32_t bytes);
    // A bundle closes at this length too, when it is below the maximum (0:
    // no such cut): what the session's sending limit passes in a moment.
    void setLengthCut(uint32_t bytes) { _lengthCut = bytes; }

    // False, taking nothing, while the byte total has reached the capacity
    // (a capacity never set refuses every chunk). Otherwise takes the
    // chunk's buffers over; the caller keeps the chunk object. A bundle
    // opened by this chunk carries the after-signal mark as given; a single
    // message never does.
    bool offer(_zyr::driver::transfer::initiator::ZyrdtiDataChunk* chunk, bool afterSignal);
    // The oldest finished message, now the caller's, or null.
    _zyr::proto::msg::ZyrpMessage* poll() override { return VuriMessageQueue::poll(); }
    bool hasBuffered() const { return _bundle != nullptr; }
    // Closes the open bundle so that it can be polled.
    void flushBuffered();
    void noFurtherOffer() override { flushBuffered(); }
    // Closes the open bundle and deletes every finished message.
    void abort() override;
    // Finished messages only; the byte total includes the open bundle.
    uint64_t size() const override { return VuriMessageQueue::size(); }
    bool isEmpty() const override { return VuriMessageQueue::isEmpty(); }
    bool isFull() const override { return _getByteTotal() >= _capacity; }
    using VuriMessageQueue::_getByteTotal;

private:
    void _addToBundle(_zyr::driver::transfer::initiator::ZyrdtiDataChunk& chunk);
    void _openBundle(_zyr::driver::transfer::initiator::ZyrdtiDataChunk& chunk, bool afterSignal);
    void _queueSingle(_zyr::driver::transfer::initiator::ZyrdtiDataChunk& chunk);

    uint64_t _capacity = 0;
    uint32_t _maximumSize = 0;
    uint32_t _lengthCut = 0;
    _zyr::proto::msg::ZyrpMultipleDataChunkMessage* _bundle = nullptr;
};

}  // namespace _zyr::driver::transfer::session::initiator
