#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// One block of text output: flags (0x40 with footer separator 0x80: the
// text ends with a line break), a reserved byte, header and footer
// separators, a 16-bit sequence, the length and the text, unterminated.
class ZyrpStructTextBlock {
public:
    static constexpr uint8_t HEAD_SIZE_ = 8;

    virtual ~ZyrpStructTextBlock() = default;

    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    void _set_flags(uint8_t f) { _flags.assign(f); }
    void setHeaderSeparator(uint8_t s) { _headerSeparator = s; }
    uint8_t getHeaderSeparator() const { return _headerSeparator; }
    void _set_hsep(uint8_t s) { _headerSeparator = s; }
    void setFooterSeparator(uint8_t s) { _footerSeparator = s; }
    uint8_t getFooterSeparator() const { return _footerSeparator; }
    void _set_fsep(uint8_t s) { _footerSeparator = s; }
    // Keeps the low 16 bits.
    void setSequence(uint32_t s) { _sequence = static_cast<uint16_t>(s); }
    uint16_t getSequence() const { return _sequence; }
    void _set_seq(uint16_t s) { _sequence = s; }
    // Copies the text; a non-zero length without bytes is ZyrpStructException.
    void setText(uint16_t length, const void* bytes);
    uint16_t getTextLength() const { return _text.length(); }
    const uint8_t* getTextPtr() const { return _text.ptr(); }
    // The copy a setter made, for a caller that keeps the text; empty for a
    // received text, whose bytes stay in its body's block.
    std::vector<uint8_t> takeBuffer() { return _text.take(); }
    // Points at received text that its holder keeps, without copying it.
    void _view_text(uint16_t length, const uint8_t* bytes) { _text.view(length, bytes); }

    uint32_t _length() const { return HEAD_SIZE_ + uint32_t{_text.length()}; }
    void write(ZyrpStructFieldWriter& out) const;
    // Takes the record from the block its body received; the text stays in
    // that block.
    void read(ZyrpStructFieldReader& in);

private:
    ZyrpStructFlags<uint8_t> _flags;
    uint8_t _headerSeparator = 0;
    uint8_t _footerSeparator = 0;
    uint16_t _sequence = 0;
    ZyrpStructBytes _text;
};

}  // namespace _zyr::proto::msg::_struct::body
