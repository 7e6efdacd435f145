#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 15: the digest the accepting side chose: two reserved bytes, the
// digest id and its length in bytes less one (31 for SHA-256).
class ZyrpStructMessageDigestResponseExtensionBody : public ZyrpStructFixedExtensionBody {
public:
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint16_t BODY_LEN_ = 8;
    static constexpr uint8_t CODE_ = 15;

    ZyrpStructMessageDigestResponseExtensionBody();

    void setDigest(uint8_t algorithm, uint8_t length) { _set_digest(algorithm, length); }
    void _set_digest(uint8_t algorithm, uint8_t length) {
        _algorithm = algorithm;
        _lengthByte = length;
    }
    uint8_t getDigestAlgorithm() const { return _algorithm; }
    uint8_t getDigestLength() const { return _lengthByte; }
    uint16_t getDigestLengthInBytes() const { return static_cast<uint16_t>(_lengthByte + 1); }
    uint16_t getDigestLengthInBits() const { return static_cast<uint16_t>(_lengthByte * 8 + 8); }

private:
    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool) const override {}

    uint8_t _algorithm = 0;
    uint8_t _lengthByte = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
