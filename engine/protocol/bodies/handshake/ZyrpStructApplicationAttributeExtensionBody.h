#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 25, repeatable: one typed value under an attribute id: a type byte
// (1 string bytes, 2 to 5 unsigned 8, 16, 32 or 64 bits), the id, the value
// length and the value, numbers big-endian. A body holds one value; a
// length of 0 is no value. There are no floating-point types.
class ZyrpStructApplicationAttributeExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 25;
    static constexpr uint8_t TYPE_STRING_BYTES_ = 1;
    static constexpr uint8_t TYPE_UINT8_ = 2;
    static constexpr uint8_t TYPE_UINT16_ = 3;
    static constexpr uint8_t TYPE_UINT32_ = 4;
    static constexpr uint8_t TYPE_UINT64_ = 5;
    static constexpr uint16_t FIXED_LEN_ = 8;

    void setId(uint8_t id) { _id = id; }
    uint8_t getId() const { return _id; }
    bool isType(uint8_t type) const { return _type == type; }

    // Replaces any value; a string too long for one body is
    // ZyrpStructException.
    void setStringBytes(uint16_t length, const void* bytes);
    // The getters refuse a missing value or one of another type, and the
    // numeric setters a second value, with SefoIllegalStateException.
    uint16_t getStringBytesLength() const;
    const uint8_t* getStringBytesPtr() const;
    void setUint8(uint8_t v) { _setNumber(TYPE_UINT8_, v, 1); }
    void setUint16(uint16_t v) { _setNumber(TYPE_UINT16_, v, 2); }
    void setUint32(uint32_t v) { _setNumber(TYPE_UINT32_, v, 4); }
    void setUint64(uint64_t v) { _setNumber(TYPE_UINT64_, v, 8); }
    uint8_t getUint8() const { return static_cast<uint8_t>(_getNumber(TYPE_UINT8_)); }
    uint16_t getUint16() const { return static_cast<uint16_t>(_getNumber(TYPE_UINT16_)); }
    uint32_t getUint32() const { return static_cast<uint32_t>(_getNumber(TYPE_UINT32_)); }
    uint64_t getUint64() const { return _getNumber(TYPE_UINT64_); }
    // Always SefoUnsupportedOperationException.
    [[noreturn]] void setDouble(double v);
    [[noreturn]] double getDouble() const;
    [[noreturn]] void setFloat(float v);
    [[noreturn]] float getFloat() const;

    uint16_t _mean_length() const override { return static_cast<uint16_t>(FIXED_LEN_ + _value.length()); }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A numeric value of another length than its width is
    // ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    void _setNumber(uint8_t type, uint64_t v, uint16_t width);
    uint64_t _getNumber(uint8_t type) const;
    void _require(uint8_t type, int line) const;

    uint8_t _type = 0;
    uint8_t _id = 0;
    ZyrpStructBytes _value;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
