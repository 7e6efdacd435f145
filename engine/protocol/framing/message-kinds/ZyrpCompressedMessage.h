#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/framing/message-kinds/ZyrpEnvelopeMessage.h"

namespace _zyr::proto::msg {

// A message deflated on its own: after the headers 8 zero bytes, then one
// complete zlib stream of the plain message's whole serialisation. Its
// body-encoding extension header carries flags 0x80 and the plain type.
class ZyrpCompressedMessage : public ZyrpEnvelopeMessage {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_COMPRESSED_;
    static constexpr uint8_t BODY_ENCODING_FLAG_ = 0x80;

    // Takes over header and source (which may be null).
    static ZyrpCompressedMessage* createInstance(ZyrpMessageHeader* header, ZyrpMessage* source);

    // The first length bytes of a pooled block are the compressed data.
    void setCompressedBuffer(size_t length, ZyrpPooledBytes buffer);
    void _set_compressed(size_t length, void* data);
    const uint8_t* getCompressedPtr() const { return _data; }
    size_t getCompressedLength() const { return _dataBytes; }

    void s_send(filter::ZyrpMessageIOFilter* io);
    void s_recv(filter::ZyrpMessageIOFilter* io);

private:
    ZyrpCompressedMessage(ZyrpMessageHeader* header, ZyrpMessage* source) : ZyrpEnvelopeMessage(header, source, CMD_) {}
    uint64_t _dataLength() const override { return _dataBytes; }

    const uint8_t* _data = nullptr;
    size_t _dataBytes = 0;
};

}  // namespace _zyr::proto::msg
