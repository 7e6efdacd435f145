#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 13: the compression scheme the accepting side chose: a flags byte,
// the algorithm bit and the level bits.
class ZyrpStructCompressorResponseExtensionBody : public ZyrpStructFixedExtensionBody {
public:
    static constexpr uint16_t MEAN_LEN_ = 8;
    static constexpr uint16_t BODY_LEN_ = 8;
    static constexpr uint8_t CODE_ = 13;

    ZyrpStructCompressorResponseExtensionBody();

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void addFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    uint8_t getFlags() const { return _flags.get(); }
    // The algorithm within deflate and the levels within the available
    // bits, else ZyrpStructException; nothing is stored then.
    void setScheme(uint8_t algorithm, uint16_t level);
    void _set_scheme(uint8_t algorithm, uint16_t level) {
        _algorithm = algorithm;
        _level = level;
    }
    uint8_t getSchemeAlgorithm() const { return _algorithm; }
    uint16_t getSchemeLevel() const { return _level; }

private:
    void _put_content(uint8_t* content) const override;
    // Received values are stored unchecked.
    void _take_content(const uint8_t* content) override;
    void _trace(bool sent) const override;

    ZyrpStructFlags<uint8_t> _flags;
    uint8_t _algorithm = 0;
    uint16_t _level = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
