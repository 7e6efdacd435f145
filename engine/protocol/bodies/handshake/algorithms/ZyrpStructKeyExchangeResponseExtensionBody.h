#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 17: a wrapped key with its format and slot, and a hash of it with its
// algorithm. The hash length does not travel: the receiver takes what the
// body's length leaves behind the key, less the padding.
class ZyrpStructKeyExchangeResponseExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 17;

    // A non-zero length without bytes is refused with ZyrpStructException.
    void setKey(uint8_t format, uint16_t slot, uint16_t length, const void* bytes);
    void setKeyHash(uint8_t algorithm, uint16_t length, const void* bytes);
    uint8_t getKeyFormat() const { return _format; }
    uint16_t getKeySlot() const { return _slot; }
    uint16_t getKeyLength() const { return _key.length(); }
    const uint8_t* getKeyBytesPtr() const { return _key.ptr(); }
    uint8_t getKeyHashAlgorithm() const { return _hashAlgorithm; }
    uint16_t getKeyHashLength() const { return _hash.length(); }
    const uint8_t* getKeyHashPtr() const { return _hash.ptr(); }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(12 + _key.length() + _hash.length()); }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    uint8_t _format = 0;
    uint16_t _slot = 0;
    uint8_t _hashAlgorithm = 0;
    ZyrpStructBytes _key;
    ZyrpStructBytes _hash;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
