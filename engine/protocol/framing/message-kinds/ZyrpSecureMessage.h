#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/framing/message-kinds/ZyrpEnvelopeMessage.h"

namespace _zyr::proto::msg {

// A message encrypted on its own: after the headers an 8-byte fixed part
// ending in the 16-bit MAC length, the encrypted data (the IV, then the
// ciphertext of the carried message's whole serialisation, with the GCM tag
// at its end), then the MAC. Its body-encoding extension header carries
// flags 0x40, the carried type and the direction's sequence number.
class ZyrpSecureMessage : public ZyrpEnvelopeMessage {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_SECURE_;
    static constexpr uint8_t BODY_ENCODING_FLAG_ = 0x40;

    // Takes over header and source (which may be null).
    static ZyrpSecureMessage* createInstance(ZyrpMessageHeader* header, ZyrpMessage* source);

    uint32_t getMessageBodyEncodingSequence() const { return getHeader()->getMessageBodyEncodingSequence(); }
    uint8_t getMessageBodyEncodingCommandType() const { return getHeader()->getMessageBodyEncodingCommandType(); }

    // The first length bytes of a pooled block are the encrypted data.
    void setEncryptedBuffer(size_t length, ZyrpPooledBytes buffer);
    // Takes over a malloc'ed buffer.
    void setMacBufferPtr(uint16_t length, void* buffer);
    void _set_encrypted(size_t length, void* data);
    void _set_mac(uint16_t length, void* data);
    const uint8_t* getEncryptedPtr() const { return _encrypted; }
    size_t getEncryptedLength() const { return _encryptedBytes; }
    const uint8_t* getMacPtr() const { return _mac; }
    uint16_t getMacLength() const { return _macBytes; }
    void* takeMacBufferPtr() { return _ownedMac.release(); }

    void s_send(filter::ZyrpMessageIOFilter* io);
    // The headers and the fixed part of a message whose data (of the
    // lengths _set_encrypted and _set_mac gave, without the bytes) its
    // writer then writes, ending with io's msg_payload_end.
    void s_send_head(filter::ZyrpMessageIOFilter* io) { _sendHead(io, _macBytes); }
    // A MAC length beyond the data that follows is ZyrpMessageException.
    void s_recv(filter::ZyrpMessageIOFilter* io);

private:
    ZyrpSecureMessage(ZyrpMessageHeader* header, ZyrpMessage* source) : ZyrpEnvelopeMessage(header, source, CMD_) {}
    uint64_t _dataLength() const override { return _encryptedBytes + _macBytes; }

    const uint8_t* _encrypted = nullptr;
    size_t _encryptedBytes = 0;
    const uint8_t* _mac = nullptr;
    uint16_t _macBytes = 0;
    ZyrpMallocBytes _ownedMac;
};

}  // namespace _zyr::proto::msg
