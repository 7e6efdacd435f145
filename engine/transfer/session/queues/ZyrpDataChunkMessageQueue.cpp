#include "engine/transfer/session/queues/ZyrpDataChunkMessageQueue.h"

#include <memory>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBody.h"
#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::session::initiator {

using _zyr::driver::transfer::initiator::ZyrdtiDataChunk;
using _zyr::proto::msg::ZyrpMultipleDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::session::initiator::ZyrpDataChunkMessageQueue";
constexpr uint64_t MAXIMUM_SLICE_PAYLOAD =
    _zyr::proto::msg::_struct::body::ZyrpStructDataChunkSliceExtensionBody::getMaximumPayloadLength();
constexpr uint8_t FLAGS_EXTRA_INFO = 0x80;

// The parts of one chunk, as a slice of the multiple form or as the single
// form; the message takes the data and digest buffers over.
template <class M>
void describe(M& message, ZyrdtiDataChunk& chunk, bool slice) {
    message.setFileSequence(chunk.getFileSequence());
    message.setData(chunk.getSourceInfoOffset(), chunk.getDataSize(), chunk.takeDataPtr());
    // A digest the message refuses is freed here, not lost.
    ZyrdtiDataChunk::HashBuffer digest(chunk.takeHashPtr());
    message.setDigest(chunk.getHashAlgorithm(), static_cast<uint16_t>(chunk.getHashSize()), digest.get());
    digest.release();
    if (chunk.getAlignmentExpected() && (!slice || chunk.getDataSize() > 0))
        message.setExtraInfo(FLAGS_EXTRA_INFO, chunk.getSpecificAlignment());
    else
        message.setSourceInfo(chunk.getSourceInfoSize());
    if (chunk.hasFin())
        message.setFin(chunk.getFinFileSize(), chunk.getFileHashAlgorithm(),
                       static_cast<uint16_t>(chunk.getFileHashSize()), chunk.getFileHashPtr());
}
}  // namespace

ZyrpDataChunkMessageQueue::~ZyrpDataChunkMessageQueue() {
    delete _bundle;
}

void ZyrpDataChunkMessageQueue::setCapacity(uint64_t bytes) {
    _capacity = bytes;
    // A capacity lowered to what the open bundle holds fills the queue with
    // nothing the session can take: every chunk was refused, the sender
    // waited for room, and an upload stood still until the peer's time-out
    // ended it. The bundle closes as it does when a chunk fills the queue.
    if (isFull()) flushBuffered();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_capacity done (%zu).", static_cast<size_t>(bytes));
}

void ZyrpDataChunkMessageQueue::setMaximumSizeOfDataChunks(uint32_t bytes) {
    _maximumSize = bytes;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_maxsize_dchunk %u.", bytes);
}

bool ZyrpDataChunkMessageQueue::offer(ZyrdtiDataChunk* chunk, bool afterSignal) {
    if (chunk == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (isFull()) return false;
    const uint64_t size = chunk->getDataSize();
    const uint32_t most = _lengthCut != 0 && _lengthCut < _maximumSize ? _lengthCut : _maximumSize;
    if (_bundle != nullptr && size <= MAXIMUM_SLICE_PAYLOAD && _bundle->_length() + size <= most) {
        _addToBundle(*chunk);
        if (chunk->hasFlush() || _bundle->_length() >= most) flushBuffered();
    } else {
        flushBuffered();
        if (size <= MAXIMUM_SLICE_PAYLOAD && !chunk->hasFlush() && size < most / 2)
            _openBundle(*chunk, afterSignal);
        else
            _queueSingle(*chunk);
    }
    // A full queue refuses every chunk until the session takes a message,
    // so what fills it must be a message the session can take: a bundle
    // that reached the capacity before the maximum length (a content block
    // size above the capacity) is closed here, or nothing would make room.
    if (isFull()) flushBuffered();
    return true;
}

void ZyrpDataChunkMessageQueue::_addToBundle(ZyrdtiDataChunk& chunk) {
    const uint32_t before = _bundle->_length();
    describe(*_bundle, chunk, true);
    if (chunk.hasOperation()) _bundle->setFileOperation();
    _bundle->fixDataChunkSlice();
    const uint32_t after = _bundle->_length();
    _addBytes(after > before ? after - before : 0);
}

void ZyrpDataChunkMessageQueue::_openBundle(ZyrdtiDataChunk& chunk, bool afterSignal) {
    if (_bundle != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrpMultipleDataChunkMessage> bundle(ZyrpMultipleDataChunkMessage::createInstance());
    bundle->setAfterSignal(afterSignal);
    _addBytes(bundle->_length());
    _bundle = bundle.release();
    _addToBundle(chunk);
}

void ZyrpDataChunkMessageQueue::_queueSingle(ZyrdtiDataChunk& chunk) {
    std::unique_ptr<ZyrpSingleDataChunkMessage> single(
        ZyrpSingleDataChunkMessage::createInstance(chunk.getFileSequence()));
    describe(*single, chunk, false);
    _addBytes(single->_length());
    _push(single.release());
}

void ZyrpDataChunkMessageQueue::flushBuffered() {
    if (_bundle == nullptr) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "flush_buffered %zu bytes/%zu chunks ...",
                  static_cast<size_t>(_bundle->_length()), static_cast<size_t>(_bundle->getNumberOfDataChunkSlices()));
    _push(_bundle);
    _bundle = nullptr;
}

void ZyrpDataChunkMessageQueue::abort() {
    flushBuffered();
    VuriMessageQueue::abort();
}

}  // namespace _zyr::driver::transfer::session::initiator
