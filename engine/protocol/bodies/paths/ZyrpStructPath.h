#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// One path as the path bodies carry it: flags (0x01: another record
// follows, in the list bodies), a reserved byte, the length and the bytes,
// not terminated and not padded.
class ZyrpStructPath : public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t HEAD_SIZE_ = 4;
    static constexpr uint8_t FLAGS_NEXT_ = 0x01;

    virtual ~ZyrpStructPath() = default;

    void setPath(uint16_t length, const void* bytes);
    uint16_t getPathLength() const { return _path.length(); }
    const uint8_t* getPathPtr() const { return _path.ptr(); }

    uint32_t _length() const { return HEAD_SIZE_ + uint32_t{_path.length()}; }
    void write(ZyrpStructFieldWriter& out) const;
    // Takes the record from the block its body received; the bytes stay in
    // that block.
    void read(ZyrpStructFieldReader& in);

private:
    ZyrpStructBytes _path;
};

}  // namespace _zyr::proto::msg::_struct::body
