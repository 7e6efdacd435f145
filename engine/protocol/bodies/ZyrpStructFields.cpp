#include "engine/protocol/bodies/ZyrpStructFields.h"

#include <new>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructFieldWriter& ZyrpStructFieldWriter::u8(uint8_t v) {
    return bytes(&v, 1);
}

ZyrpStructFieldWriter& ZyrpStructFieldWriter::u16(uint16_t v) {
    uint8_t b[2];
    putU16(b, v);
    return bytes(b, sizeof b);
}

ZyrpStructFieldWriter& ZyrpStructFieldWriter::u32(uint32_t v) {
    uint8_t b[4];
    putU32(b, v);
    return bytes(b, sizeof b);
}

ZyrpStructFieldWriter& ZyrpStructFieldWriter::u64(uint64_t v) {
    u32(static_cast<uint32_t>(v >> 32));
    return u32(static_cast<uint32_t>(v));
}

ZyrpStructFieldWriter& ZyrpStructFieldWriter::bytes(const void* data, size_t length) {
    if (length == 0) return *this;
    _io->s_send(data, length, 0);
    _count += length;
    return *this;
}

ZyrpStructFieldReader::ZyrpStructFieldReader(filter::ZyrpMessageIOFilter* io, size_t length, size_t limit,
                                             const char* clazz, int line)
    : _clazz(clazz) {
    if (length > limit) throw ZyrpStructException(clazz, line);
    if (length == 0) return;
    try {
        _block.resize(length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, line, e);
    }
    readFully(io, _block.data(), length, clazz, line);
}

const uint8_t* ZyrpStructFieldReader::_take(size_t length) {
    if (length > left()) throw ZyrpStructException(_clazz, __LINE__);
    const uint8_t* at = _block.data() + _at;
    _at += length;
    return at;
}

uint8_t ZyrpStructFieldReader::u8() {
    return *_take(1);
}

uint16_t ZyrpStructFieldReader::u16() {
    return getU16(_take(2));
}

uint32_t ZyrpStructFieldReader::u32() {
    return getU32(_take(4));
}

uint64_t ZyrpStructFieldReader::u64() {
    const uint64_t high = u32();
    return (high << 32) | u32();
}

const uint8_t* ZyrpStructFieldReader::bytes(size_t length) {
    if (length == 0) return nullptr;
    return _take(length);
}

}  // namespace _zyr::proto::msg::_struct::body
