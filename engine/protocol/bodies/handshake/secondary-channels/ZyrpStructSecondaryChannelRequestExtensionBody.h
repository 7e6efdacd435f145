#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 29: how a secondary channel proves that it belongs to a session:
// flags (0x40 encrypted data follow, 0x80 a MAC follows; always both or
// neither), the shift s of the encoded session id's length (8 << s bytes),
// the channel index, the lengths of the encrypted data and the MAC (both
// always written), then the id, the encrypted data and the MAC.
class ZyrpStructSecondaryChannelRequestExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 29;
    static constexpr uint8_t FLAGS_ENCRYPTED_ = 0x40;
    static constexpr uint8_t FLAGS_MAC_ = 0x80;
    static constexpr uint16_t FIXED_LEN_ = 12;

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    void setChannelIndex(uint16_t index) { _channelIndex = index; }
    uint16_t getChannelIndex() const { return _channelIndex; }
    // 8 to 1,024 bytes in a power of two, else SefoIllegalArgumentException.
    void setIdEncoded(uint16_t length, const void* bytes);
    uint16_t getIdEncodedLength() const { return static_cast<uint16_t>(8u << _shift); }
    const uint8_t* getIdEncodedPtr() const { return _id.ptr(); }
    void setEncrypted(uint16_t length, const void* bytes);
    uint16_t getEncryptedLength() const { return _encrypted.length(); }
    const uint8_t* getEncryptedPtr() const { return _encrypted.ptr(); }
    void setMac(uint16_t length, const void* bytes);
    uint16_t getMacLength() const { return _mac.length(); }
    const uint8_t* getMacPtr() const { return _mac.ptr(); }

    uint16_t _mean_length() const override;
    // Refuses, before writing anything, a body without its id, with only
    // one of the flags 0x40 and 0x80, or too long for one body
    // (ZyrpStructException).
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    uint8_t _shift = 0;
    ZyrpStructFlags<uint8_t> _flags;
    uint16_t _channelIndex = 0;
    ZyrpStructBytes _id;
    ZyrpStructBytes _encrypted;
    ZyrpStructBytes _mac;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
