#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"

#include "engine/runtime/process/ZyrSystem.h"

namespace _zyr::driver::transfer::initiator {

ZyrdtiDataChunk::~ZyrdtiDataChunk() {
    if (_dataBuffer != nullptr) _zyr::_rt::ZyrSystem::releasePayloadBuffer(_dataBuffer);
    std::free(_hashBuffer);
}

void ZyrdtiDataChunk::setData(uint8_t* buffer, size_t size, size_t sizeAligned) {
    if (_dataBuffer != nullptr && _dataBuffer != buffer) _zyr::_rt::ZyrSystem::releasePayloadBuffer(_dataBuffer);
    _dataBuffer = buffer;
    _setData(buffer, size, sizeAligned);
}

void ZyrdtiDataChunk::setHash(uint8_t algorithm, uint8_t* buffer, size_t size) {
    if (_hashBuffer != buffer) std::free(_hashBuffer);
    _hashBuffer = buffer;
    _setHash(algorithm, buffer, size);
}

uint8_t* ZyrdtiDataChunk::takeDataPtr() {
    uint8_t* buffer = _dataBuffer;
    _dataBuffer = nullptr;
    return buffer;
}

uint8_t* ZyrdtiDataChunk::takeHashPtr() {
    uint8_t* buffer = _hashBuffer;
    _hashBuffer = nullptr;
    return buffer;
}

}  // namespace _zyr::driver::transfer::initiator
