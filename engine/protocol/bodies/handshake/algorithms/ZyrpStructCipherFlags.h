#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"

namespace _zyr::proto::msg::_struct::body {

// The two opaque flag bytes of the cipher offer and the cipher choice,
// filled and read by the session layer.
class ZyrpStructCipherFlags {
public:
    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void addFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    uint8_t getFlags() const { return _flags.get(); }
    bool hasFlagsExtension(uint8_t f) const { return _flagsExtension.has(f); }
    void addFlagsExtension(uint8_t f) { _flagsExtension.set(f); }
    void clearFlagsExtension(uint8_t f) { _flagsExtension.clear(f); }
    uint8_t getFlagsExtension() const { return _flagsExtension.get(); }

protected:
    ZyrpStructFlags<uint8_t> _flags;
    ZyrpStructFlags<uint8_t> _flagsExtension;
};

}  // namespace _zyr::proto::msg::_struct::body
