/*
 * Declares the compression offer as a set of algorithm bits and a set of level bits, so that one
 * body can name several levels at once. The answering body checks its scheme against the same
 * constants, so a change to them affects both sides of the negotiation.
 */
#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 12: the compression schemes a side offers: compressor flags, the
// algorithm bits and the level bits. Always 8 bytes.
class ZyrpStructCompressorExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 12;
    static constexpr uint16_t MEAN_LEN_ = 8;
    // Deflate is the one algorithm in the set; a further algorithm needs its bit here too, or
    // setFlags refuses it.
    static constexpr uint8_t FLAGS_ALG_AVAILABLE_ = 0x80;
    static constexpr uint8_t FLAG_ALG_DEFLATE_ = 0x80;
    // Eleven bits: the default level and levels 0 to 9.
    static constexpr uint16_t FLAGS_LEVEL_AVAILABLE_ = 0x07FF;
    static constexpr uint16_t FLAG_LEVEL_DEF_ = 0x0001;
    // Level n is 0x0002 shifted left by n, so level 6 is 0x0080.
    static constexpr uint16_t FLAG_LEVEL_0_ = 0x0002;
    static constexpr uint16_t FLAG_LEVEL_1_ = 0x0004;
    static constexpr uint16_t FLAG_LEVEL_2_ = 0x0008;
    static constexpr uint16_t FLAG_LEVEL_3_ = 0x0010;
    static constexpr uint16_t FLAG_LEVEL_4_ = 0x0020;
    static constexpr uint16_t FLAG_LEVEL_5_ = 0x0040;
    static constexpr uint16_t FLAG_LEVEL_6_ = 0x0080;
    static constexpr uint16_t FLAG_LEVEL_7_ = 0x0100;
    static constexpr uint16_t FLAG_LEVEL_8_ = 0x0200;
    static constexpr uint16_t FLAG_LEVEL_9_ = 0x0400;

    ZyrpStructCompressorExtensionBody() { _set_mean_length(MEAN_LEN_); }

    // These four work on the separate _flags byte; setFlags, despite its name, leaves that byte
    // alone.
    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void addFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    uint8_t getFlags() const { return _flags.get(); }
    // Refuses bits outside the available sets with ZyrpStructException;
    // nothing is stored then.
    void setFlags(uint8_t algorithm, uint16_t levels);
    uint8_t getFlagsAlgorithm() const { return _algorithm; }
    uint16_t getFlagsLevel() const { return _levels; }

    uint16_t _mean_length() const override { return MEAN_LEN_; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // Passes the received bits through setFlags.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    ZyrpStructFlags<uint8_t> _flags;
    // Algorithm and levels stay 0, naming nothing, until setFlags accepts a pair.
    uint8_t _algorithm = 0;
    uint16_t _levels = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
