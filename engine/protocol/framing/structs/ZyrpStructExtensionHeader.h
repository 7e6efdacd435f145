#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::header {

// One extension header of the chain between the message header and the
// message's fixed part: a 2-byte head (must-understand bit 0x80 and the next
// header's code; the length in 4-byte units, head included), then the kind's
// fixed content. Every kind is written and read once, in one piece.
class ZyrpStructExtensionHeader {
public:
    static constexpr uint8_t MUST_UNDERSTAND_ = 0x80;
    // The longest kind, in bytes.
    static constexpr size_t MAX_BYTES_ = 12;

    virtual ~ZyrpStructExtensionHeader() = default;

    // Refuses a code with bit 7 set; the must-understand bit is kept.
    virtual void setNextMessageHeader(uint8_t code);
    virtual uint8_t getNextMessageHeader() const { return static_cast<uint8_t>(_flags & ~MUST_UNDERSTAND_); }
    virtual bool isMustUnderstand() const { return (_flags & MUST_UNDERSTAND_) != 0; }
    virtual void setMustUnderstand() { _flags |= MUST_UNDERSTAND_; }
    virtual void clearMustUnderstand() { _flags = static_cast<uint8_t>(_flags & ~MUST_UNDERSTAND_); }

    void setLength(uint8_t units) { _units = units; }
    uint8_t getLength() const { return _units; }
    size_t getLengthInBytes() const { return static_cast<size_t>(_units) * 4; }

    // The kind's size in bytes.
    size_t _length() const { return _kindUnits * 4u; }
    uint8_t getCode() const { return _code; }

    void s_send(filter::ZyrpMessageIOFilter* io);
    // The count read; 0 when the header was read before.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

    // Puts the header's bytes at out and counts it as written; 0 when it was
    // written before. The message header gathers its chain with it.
    size_t _send_into(uint8_t* out);

protected:
    ZyrpStructExtensionHeader(uint8_t code, uint8_t units, const char* clazz, const char* lengthFormat)
        : _units(units), _code(code), _kindUnits(units), _clazz(clazz), _lengthFormat(lengthFormat) {}

    // The content after the head, _length() - 2 bytes.
    virtual void _put(uint8_t* content) const = 0;
    virtual void _take(const uint8_t* content) = 0;

private:
    uint8_t _flags = 0;
    uint8_t _units;
    uint8_t _code;
    uint8_t _kindUnits;
    uint32_t _netio = 0;
    const char* _clazz;
    const char* _lengthFormat;
};

}  // namespace _zyr::proto::msg::_struct::header
