#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructTextBlock.h"

namespace _zyr::proto::msg::_struct::body {

// Code 80: one text block record, padded; the padding a received head
// announces must be exactly what is left.
class ZyrpStructTextBlockExtensionBody : public ZyrpStructRecordExtensionBody<ZyrpStructTextBlock> {
public:
    static constexpr uint8_t CODE_ = 80;

    ZyrpStructTextBlockExtensionBody();

    bool hasFlags(uint8_t f) const { return _record.hasFlags(f); }
    void setFlags(uint8_t f) { _record.setFlags(f); }
    void clearFlags(uint8_t f) { _record.clearFlags(f); }
    void setHeaderSeparator(uint8_t s) { _record.setHeaderSeparator(s); }
    uint8_t getHeaderSeparator() const { return _record.getHeaderSeparator(); }
    void setFooterSeparator(uint8_t s) { _record.setFooterSeparator(s); }
    uint8_t getFooterSeparator() const { return _record.getFooterSeparator(); }
    void setSequence(uint32_t s) { _record.setSequence(s); }
    uint16_t getSequence() const { return _record.getSequence(); }
    // One too long for a body is ZyrpStructException.
    void setText(uint16_t length, const void* bytes);
    uint16_t getTextLength() const { return _record.getTextLength(); }
    const uint8_t* getTextPtr() const { return _record.getTextPtr(); }
    // Hands the buffer that holds the text to the caller; the text pointer
    // stays valid while the caller keeps it.
    std::vector<uint8_t> takeBufferPtr();

protected:
    void _trace(bool sent) const override;
    void _on_unexpected_padding(size_t left) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
