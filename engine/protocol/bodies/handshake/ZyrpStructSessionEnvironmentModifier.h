#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// One request to set (1), unset (2) or read (3) an environment variable on
// the accepting side, or the answer to one: flags (0x01 overwrite, 0x40
// last of a list), command, error code, name and value. 8 bytes of fields,
// then the name and the value; no padding.
class ZyrpStructSessionEnvironmentModifier {
public:
    static constexpr uint8_t FLAGS_OVERWRITE_ = 0x01;
    static constexpr uint8_t FLAGS_LAST_ = 0x40;

    virtual ~ZyrpStructSessionEnvironmentModifier() = default;

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    // Only 1, 2 and 3; others are SefoIllegalArgumentException.
    void setCommand(uint8_t command);
    uint8_t getCommand() const { return _command; }
    void setErrorCode(uint16_t e) { _errorCode = e; }
    uint16_t getErrorCode() const { return _errorCode; }
    void setName(uint16_t length, const void* bytes);
    uint16_t getNameLength() const { return _name.length(); }
    const uint8_t* getNamePtr() const { return _name.ptr(); }
    void setValue(uint16_t length, const void* bytes);
    uint16_t getValueLength() const { return _value.length(); }
    const uint8_t* getValuePtr() const { return _value.ptr(); }

    uint32_t _length() const { return 8u + _name.length() + _value.length(); }
    void _fix2send() {}
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // Refuses more than limit bytes with ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t limit);
    // In a body: through its writer, and from the block it received, whose
    // bytes the name and value then point into.
    void write(ZyrpStructFieldWriter& out) const;
    void read(ZyrpStructFieldReader& in);

private:
    // The 8 bytes of fields; the count of name and value bytes behind them.
    size_t _take_fields(ZyrpStructFieldReader& in);
    void _take_strings(ZyrpStructFieldReader& in);

    ZyrpStructFlags<uint8_t> _flags;
    uint8_t _command = 0;
    uint16_t _errorCode = 0;
    ZyrpStructBytes _name;
    ZyrpStructBytes _value;
    std::vector<uint8_t> _block;
    uint16_t _netio = 0;
    uint16_t _nameLength = 0;
    uint16_t _valueLength = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
