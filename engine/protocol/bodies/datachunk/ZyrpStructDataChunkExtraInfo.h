#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

// How the receiver is to place a chunk's data: flags, three reserved bytes
// and, with 0x40, a specific alignment length.
class ZyrpStructDataChunkExtraInfo {
public:
    // The receiver is to align the data (by the specific length when given).
    static constexpr uint8_t FLAGS_ALIGNMENT_EXPECTED_ = 0x80;
    // Kept by setSpecificAlignmentLength: set for a length, clear for 0.
    static constexpr uint8_t FLAGS_SPECIFIC_ALIGNMENT_LENGTH_ = 0x40;
    static constexpr uint16_t getMaximumLength() { return 8; }

    virtual ~ZyrpStructDataChunkExtraInfo() = default;

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    uint8_t getFlags() const { return _flags.get(); }
    void setSpecificAlignmentLength(uint32_t length);
    uint32_t getSpecificAlignmentLength() const { return _specificAlignmentLength; }
    void _set_spec_align_length(uint32_t length) { _specificAlignmentLength = length; }
    void _m_destruct();

    uint16_t _length() const { return _flags.has(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_) ? 8 : 4; }
    // Each once.
    void s_send(filter::ZyrpMessageIOFilter* io);
    // room: what its holder has left for it; a record that needs more is
    // ZyrpStructException before its bytes are read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t room = getMaximumLength());

private:
    ZyrpStructFlags<uint8_t> _flags;
    uint32_t _specificAlignmentLength = 0;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
