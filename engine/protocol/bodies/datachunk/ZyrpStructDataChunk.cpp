#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunk.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/process/ZyrSystem.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructDataChunk";
constexpr useconds_t RETRY_MICROSECONDS = 16000;
}  // namespace

ZyrpStructDataChunk::~ZyrpStructDataChunk() {
    try {
        _zyr::_rt::ZyrSystem::releasePayloadBuffer(_payloadBuffer);
    } catch (...) {
        // A memory manager that is gone keeps its buffers; nothing to do.
    }
    std::free(_digestBuffer);
}

void ZyrpStructDataChunk::setDigest(uint8_t algorithm, uint16_t length, uint8_t* digest) {
    std::free(_digestBuffer);
    _digestBuffer = digest;
    _set_digest(algorithm, length, digest);
}

void ZyrpStructDataChunk::setData(uint64_t offset, uint64_t length, uint8_t* data) {
    if (_payloadBuffer != data) {
        try {
            _zyr::_rt::ZyrSystem::releasePayloadBuffer(_payloadBuffer);
        } catch (...) {}
    }
    _payloadBuffer = data;
    _set_data(offset, length, data);
}

void ZyrpStructDataChunk::_set_digest(uint8_t algorithm, uint16_t length, const uint8_t* digest) {
    _digestAlgorithm = algorithm;
    _digestLength = length;
    _digest = digest;
}

void ZyrpStructDataChunk::_set_data(uint64_t offset, uint64_t length, const uint8_t* data) {
    _dataOffset = offset;
    _dataLength = length;
    _data = data;
}

uint8_t* ZyrpStructDataChunk::takeBufferPtr() {
    return _receiveBuffer.release();
}

uint8_t* ZyrpStructDataChunk::takeBufferDataPtr() {
    uint8_t* p = _payloadBuffer;
    _payloadBuffer = nullptr;
    return p;
}

uint8_t* ZyrpStructDataChunk::takeBufferDigestPtr() {
    uint8_t* p = _digestBuffer;
    _digestBuffer = nullptr;
    return p;
}

void ZyrpStructDataChunk::s_send_header(filter::ZyrpMessageIOFilter* io) {
    if (_headerDone) return;
    uint8_t header[HEADER_LEN_];
    header[0] = _digestAlgorithm;
    putU16(header + 1, _digestLength);
    putU32(header + 3, _fileSequence);
    putU32(header + 7, static_cast<uint32_t>(_dataOffset >> 32));
    putU32(header + 11, static_cast<uint32_t>(_dataOffset));
    io->s_send(header, sizeof header, 0);
    _headerDone = true;
}

void ZyrpStructDataChunk::s_send_body(filter::ZyrpMessageIOFilter* io) {
    if (_bodyDone) return;
    if ((_digestLength != 0 && _digest == nullptr) || (_dataLength != 0 && _data == nullptr)) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    if (_digestLength != 0) io->s_send(_digest, _digestLength, 0);
    if (_dataLength != 0) io->s_send(_data, _dataLength, 0);
    _bodyDone = true;
}

size_t ZyrpStructDataChunk::s_recv_header(filter::ZyrpMessageIOFilter* io) {
    if (_headerDone) return 0;
    uint8_t header[HEADER_LEN_];
    readFully(io, header, sizeof header, CLAZZ, __LINE__);
    _headerDone = true;
    _digestAlgorithm = header[0];
    _digestLength = getU16(header + 1);
    _fileSequence = getU32(header + 3);
    _dataOffset = (uint64_t{getU32(header + 7)} << 32) | getU32(header + 11);
    return HEADER_LEN_;
}

size_t ZyrpStructDataChunk::s_recv_body(filter::ZyrpMessageIOFilter* io, uint64_t dataLength) {
    if (_bodyDone) return 0;
    const uint64_t size = uint64_t{_digestLength} + dataLength;
    if (dataLength > io->getMessageLengthLimit() || size > io->getMessageLengthLimit()) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    _bodyDone = true;
    if (size == 0) {
        _set_data(_dataOffset, 0, nullptr);
        return 0;
    }
    const uint8_t* buffer = io->s_recv_in_place(static_cast<size_t>(size), _receiveBuffer);
    if (buffer == nullptr) buffer = _recv_into_block(io, dataLength);
    _digest = _digestLength != 0 ? buffer : nullptr;
    _set_data(_dataOffset, dataLength, buffer + _digestLength);
    return static_cast<size_t>(size);
}

const uint8_t* ZyrpStructDataChunk::_recv_into_block(filter::ZyrpMessageIOFilter* io, uint64_t dataLength) {
    _receiveBuffer = _try_malloc(io, static_cast<size_t>(_digestLength + dataLength));
    uint8_t* const buffer = _receiveBuffer.get();
    if (_digestLength != 0) {
        readFully(io, buffer, _digestLength, CLAZZ, __LINE__, "Unexpected end of stream at receiving DataChunk (p2).");
    }
    if (dataLength != 0) {
        readFully(io, buffer + _digestLength, static_cast<size_t>(dataLength), CLAZZ, __LINE__,
                  "Unexpected end of stream at receiving DataChunk (p3).");
    }
    return buffer;
}

ZyrpPooledBytes ZyrpStructDataChunk::_try_malloc(filter::ZyrpMessageIOFilter* io, size_t size) {
    for (;;) {
        if (ZyrpPooledBytes block = ZyrpBlockPool::shared().tryTake(size)) return block;
        if (io->isApplicationFinished()) throw ZyrpStructException(CLAZZ, __LINE__);
        // Payload memory refused for now is asked for again after a pause:
        // a release in another process wakes no one here.
        ::usleep(RETRY_MICROSECONDS);
    }
}

}  // namespace _zyr::proto::msg::_struct::body
