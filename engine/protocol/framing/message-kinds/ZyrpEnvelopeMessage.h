#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/transport/ZyrtSendPiece.h"

namespace _zyr::proto::msg {

// Ownership of a byte buffer that came from malloc (or is handed on as one).
struct ZyrpFreeBytes {
    void operator()(void* p) const noexcept { std::free(p); }
};
using ZyrpMallocBytes = std::unique_ptr<uint8_t, ZyrpFreeBytes>;

// What COMPRESSED and SECURE messages share: the message that the envelope
// was made from, and the wire form after the headers: an 8-byte fixed part
// (reserved byte, zeros, and a 16-bit trailer length in the last two bytes)
// followed by the envelope's data, which runs to the end of the declared
// message length.
class ZyrpEnvelopeMessage : public ZyrpMessage {
public:
    static constexpr size_t FIXED_BYTES_ = 8;

    ~ZyrpEnvelopeMessage() override;

    uint8_t getReserved() const { return _reserved; }
    // The plain message the envelope carries; the caller owns it.
    ZyrpMessage* takeSource() { return _source.release(); }
    ZyrpMessage* getSource() const { return _source.get(); }
    // The envelope's own buffer (read off the wire, or filled by the filter
    // that made the envelope), handed to the caller (free it with free).
    void* takeBufferPtr() { return _buffer.release(); }
    // The same buffer as a pooled block, now the caller's; empty when the
    // envelope holds none (its data then lies in memory it does not own).
    ZyrpPooledBytes takeBuffer() { return std::move(_buffer); }

    uint32_t _length() override;
    void _reset_length_cache() { _lengthCache = 0; }
    void _fix2send();
    void _validate4recv() {}

protected:
    // Takes over header and source (which may be null) and sets the type.
    ZyrpEnvelopeMessage(ZyrpMessageHeader* header, ZyrpMessage* source, uint8_t type);

    // The bytes after the fixed part.
    virtual uint64_t _dataLength() const = 0;

    using Piece = _zyr::transport::ZyrtSendPiece;
    // Writes the headers, the fixed part with trailer in its last two bytes,
    // then the pieces, between the payload brackets; only once.
    void _send(filter::ZyrpMessageIOFilter* io, uint16_t trailer, const Piece* pieces, size_t count);
    // The headers and the fixed part alone, opening the payload bracket: the
    // writer then writes the data and closes it.
    void _sendHead(filter::ZyrpMessageIOFilter* io, uint16_t trailer);
    // Holds the buffer that the envelope's data points into, giving back
    // the one held before.
    void _keepBuffer(ZyrpPooledBytes buffer) { _buffer = std::move(buffer); }
    // Reads the fixed part and the data that the declared length leaves for
    // it into a buffer of its own from the block pool, between the payload
    // brackets. A declared length without room for the fixed part is
    // ZyrpMessageException.
    struct Received {
        uint8_t* data = nullptr;
        size_t length = 0;
        uint16_t trailer = 0;
    };
    Received _recv(filter::ZyrpMessageIOFilter* io, const char* clazz);

private:
    std::unique_ptr<ZyrpMessage> _source;
    ZyrpPooledBytes _buffer;
    uint32_t _payloadDone = 0;
    uint32_t _lengthCache = 0;
    uint8_t _reserved = 0;
};

}  // namespace _zyr::proto::msg
