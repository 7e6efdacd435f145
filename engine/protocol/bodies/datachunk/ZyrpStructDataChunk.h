#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/framing/ZyrpBlockPool.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

// One chunk of a file's data, written in two halves: the 15-byte header
// (digest id, digest length, file sequence, data offset) and the body (the
// digest bytes, then the data bytes). The data length does not travel: the
// holder derives it from its own length. The payload is never copied: the
// sender hands its buffers over, the receiver reads digest and data into one
// buffer that the consumer takes over. Where digest and data end a message
// read through a decryption filter, that buffer is the block they were
// decrypted into, which then also holds the message's other bytes before
// them.
class ZyrpStructDataChunk {
public:
    static constexpr uint16_t HEADER_LEN_ = 15;
    static constexpr uint16_t getMaximumHeaderLength() { return HEADER_LEN_; }
    static constexpr uint16_t getMaximumDigestPayloadLength() { return 128; }

    ZyrpStructDataChunk() = default;
    ZyrpStructDataChunk(const ZyrpStructDataChunk&) = delete;
    ZyrpStructDataChunk& operator=(const ZyrpStructDataChunk&) = delete;
    // Gives back the buffers nobody took; never throws.
    virtual ~ZyrpStructDataChunk();

    void setFileSequence(uint32_t sequence) { _fileSequence = sequence; }
    uint32_t getFileSequence() const { return _fileSequence; }
    // Takes over digest, a buffer of the C library's malloc.
    void setDigest(uint8_t algorithm, uint16_t length, uint8_t* digest);
    uint8_t getDigestAlgorithm() const { return _digestAlgorithm; }
    uint16_t getDigestLength() const { return _digestLength; }
    const uint8_t* getDigestPtr() const { return _digest; }
    // Takes over data, a payload buffer of the engine's system object.
    void setData(uint64_t offset, uint64_t length, uint8_t* data);
    uint64_t getDataOffset() const { return _dataOffset; }
    uint64_t getDataLength() const { return _dataLength; }
    uint64_t getDataLengthAligned() const { return _dataLengthAligned; }
    const uint8_t* getDataPtr() const { return _data; }
    // Hand a buffer over to the caller; the pointers above stay.
    uint8_t* takeBufferPtr();
    uint8_t* takeBufferDataPtr();
    uint8_t* takeBufferDigestPtr();
    // Without taking ownership.
    void _set_digest(uint8_t algorithm, uint16_t length, const uint8_t* digest);
    void _set_data(uint64_t offset, uint64_t length, const uint8_t* data);

    uint64_t _length() const { return HEADER_LEN_ + uint64_t{_digestLength} + _dataLength; }
    void _fix2send() {}
    void _validate4recv() {}

    // Each half once.
    void s_send_header(filter::ZyrpMessageIOFilter* io);
    void s_send_body(filter::ZyrpMessageIOFilter* io);
    size_t s_recv_header(filter::ZyrpMessageIOFilter* io);
    // Reads the digest and dataLength bytes into one buffer. More than the
    // filter's message length limit (the negotiated buffer size) is refused
    // with ZyrpStructException before anything is allocated.
    size_t s_recv_body(filter::ZyrpMessageIOFilter* io, uint64_t dataLength);
    // A block of the shared pool; waits in 16 ms steps while memory is
    // short, ZyrpStructException once the filter says the application has
    // finished.
    static ZyrpPooledBytes _try_malloc(filter::ZyrpMessageIOFilter* io, size_t size);

private:
    // Reads digest and data into a new receive block; where they start.
    const uint8_t* _recv_into_block(filter::ZyrpMessageIOFilter* io, uint64_t dataLength);

    uint8_t _digestAlgorithm = 0;
    uint16_t _digestLength = 0;
    uint32_t _fileSequence = 0;
    uint64_t _dataOffset = 0;
    const uint8_t* _digest = nullptr;
    const uint8_t* _data = nullptr;
    uint64_t _dataLength = 0;
    uint64_t _dataLengthAligned = 0;
    uint8_t* _payloadBuffer = nullptr;
    uint8_t* _digestBuffer = nullptr;
    ZyrpPooledBytes _receiveBuffer;
    bool _headerDone = false;
    bool _bodyDone = false;
};

}  // namespace _zyr::proto::msg::_struct::body
