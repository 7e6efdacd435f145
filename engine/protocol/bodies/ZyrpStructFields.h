#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

class ZyrpStructExtensionBody;

// Writes content fields one by one through the filter, big-endian, and
// counts them.
class ZyrpStructFieldWriter {
public:
    explicit ZyrpStructFieldWriter(filter::ZyrpMessageIOFilter* io) : _io(io) {}
    ZyrpStructFieldWriter& u8(uint8_t v);
    ZyrpStructFieldWriter& u16(uint16_t v);
    ZyrpStructFieldWriter& u32(uint32_t v);
    // The high-order word first.
    ZyrpStructFieldWriter& u64(uint64_t v);
    ZyrpStructFieldWriter& bytes(const void* data, size_t length);
    size_t count() const { return _count; }

private:
    filter::ZyrpMessageIOFilter* _io;
    size_t _count = 0;
};

// One received block of a structure, taken apart field by field. Its size is
// checked against what the message has left before it is allocated; a field
// beyond the block is refused with ZyrpStructException naming the reader's
// class, so nothing is read past what was received.
class ZyrpStructFieldReader {
public:
    // Reads length bytes; more than limit is ZyrpStructException.
    ZyrpStructFieldReader(filter::ZyrpMessageIOFilter* io, size_t length, size_t limit, const char* clazz, int line);
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    // length bytes in the block, null for 0.
    const uint8_t* bytes(size_t length);
    void skip(size_t length) { bytes(length); }
    size_t left() const { return _block.size() - _at; }
    size_t size() const { return _block.size(); }
    // The block, for a structure that keeps the bytes its fields point into.
    std::vector<uint8_t> release() { return std::move(_block); }

private:
    const uint8_t* _take(size_t length);

    std::vector<uint8_t> _block;
    size_t _at = 0;
    const char* _clazz;
};

// How many bytes the message still holds for a structure that reads itself;
// the message sets it before the read.
class ZyrpStructRecvLimit {
public:
    static constexpr size_t UNLIMITED_ = std::numeric_limits<size_t>::max();
    void _set_recv_limit(size_t bytes) { _recvLimit = bytes; }
    size_t _get_recv_limit() const { return _recvLimit; }

private:
    size_t _recvLimit = UNLIMITED_;
};

}  // namespace _zyr::proto::msg::_struct::body
