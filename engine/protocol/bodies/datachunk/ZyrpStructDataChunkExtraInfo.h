#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

// How the receiver is to place a chunk's data: flags, three reserved bytes
// and, with 0x40, a specific alignment length.
class ZyrpStructDataChunkExtraInfo : public ZyrpStructFlagged<uint8_t> {
public:
    // The receiver is to align the data (by the specific length when given).
    static constexpr uint8_t FLAGS_ALIGNMENT_EXPECTED_ = 0x80;
    // Kept by setSpecificAlignmentLength: set for a length, clear for 0.
    static constexpr uint8_t FLAGS_SPECIFIC_ALIGNMENT_LENGTH_ = 0x40;
    static constexpr uint16_t getMaximumLength() { return 8; }

    virtual ~ZyrpStructDataChunkExtraInfo() = default;

    uint8_t getFlags() const { return _flags.get(); }
    void setSpecificAlignmentLength(uint32_t length);
    uint32_t getSpecificAlignmentLength() const { return _specificAlignmentLength; }
    void _set_spec_align_length(uint32_t length) { _specificAlignmentLength = length; }
    void _m_destruct();

    uint16_t _length() const { return _flags.has(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_) ? 8 : 4; }
    // In the block of its own body.
    void write(ZyrpStructFieldWriter& out) const;
    void read(ZyrpStructFieldReader& in);
    // Inside a slice, each once; room is what the slice has left for it,
    // and a record that needs more is ZyrpStructException before its bytes
    // are read.
    void s_send(filter::ZyrpMessageIOFilter* io);
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t room);

private:
    void _trace(int line) const;

    uint32_t _specificAlignmentLength = 0;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
