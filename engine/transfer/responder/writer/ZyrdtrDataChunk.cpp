/*
 * Hands the chunk its memory and returns it through the release that fits its origin: pool, system
 * object or free. Both setters drop a block only when the new pointer differs, then describe data
 * and digest through the base class.
 */
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"

#include <cstdlib>

#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/runtime/process/ZyrSystem.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrDataChunk::~ZyrdtrDataChunk() {
    _releaseBuffer();
    try {
        _releaseBlocks();
    } catch (...) {
        // A memory manager that is gone keeps its buffers; nothing to do.
    }
}

void ZyrdtrDataChunk::setBuffer(uint8_t* buffer, uint8_t* data, size_t length, uint8_t hashAlgorithm, uint8_t* hash,
                                size_t hashLength) {
    // Given the block it already holds, the chunk keeps it and only renews the description;
    // releasing here would leave data and hash pointing into returned memory.
    if (buffer != _receivedBuffer) _releaseBuffer();
    _receivedBuffer = buffer;
    _setData(data, length, 0);
    _setHash(hashAlgorithm, hash, hashLength);
}

void ZyrdtrDataChunk::setBuffers(uint8_t* data, size_t length, size_t alignedLength, uint8_t hashAlgorithm,
                                 uint8_t* hash, size_t hashLength) {
    if (_dataBlock != data && _dataBlock != nullptr) _zyr::_rt::ZyrSystem::releasePayloadBuffer(_dataBlock);
    // free accepts null, so only the data block above needs a null check.
    if (_hashBlock != hash) std::free(_hashBlock);
    _dataBlock = data;
    _hashBlock = hash;
    _setData(data, length, alignedLength);
    _setHash(hashAlgorithm, hash, hashLength);
}

void ZyrdtrDataChunk::_releaseBuffer() {
    _zyr::proto::msg::ZyrpBlockPool::shared().giveBack(_receivedBuffer);
    _receivedBuffer = nullptr;
}

void ZyrdtrDataChunk::_releaseBlocks() {
    std::free(_hashBlock);
    _hashBlock = nullptr;
    uint8_t* data = _dataBlock;
    // Cleared before the release: should that throw, the destructor swallows it and no stale
    // pointer stays behind.
    _dataBlock = nullptr;
    if (data != nullptr) _zyr::_rt::ZyrSystem::releasePayloadBuffer(data);
}

}  // namespace _zyr::driver::transfer::responder
