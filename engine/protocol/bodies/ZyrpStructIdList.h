#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// An ordered list of one-byte ids behind a 16-bit count, as the offers of
// ciphers and digests carry it.
class ZyrpStructIdList {
public:
    // Appends and returns the new count; no check of support or duplicates.
    uint16_t add(uint8_t id);
    bool has(uint8_t id) const;
    uint16_t count() const { return static_cast<uint16_t>(_ids.size()); }
    // An index at or beyond the count: ZyrpStructException with text.
    uint8_t get(uint16_t index, const char* clazz, int line, const char* text) const;

    void write(ZyrpStructFieldWriter& out) const;
    // The count, then that many ids from the block.
    void read(ZyrpStructFieldReader& in);

private:
    std::vector<uint8_t> _ids;
};

}  // namespace _zyr::proto::msg::_struct::body
