#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 75: one flag byte and three reserved bytes; 0x80 asks the receiver to
// resume the file instead of starting it anew. A longer head is read to its
// end; a shorter one is ZyrpStructException.
class ZyrpStructFileResumeRequestExtensionBody : public ZyrpStructFixedExtensionBody,
                                                 public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 75;
    static constexpr uint8_t FLAGS_RESUME_ = 0x80;

    ZyrpStructFileResumeRequestExtensionBody()
        : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructFileResumeRequestExtensionBody", 4,
                                       FixedLength::SKIP_LONGER) {}

protected:
    void _put_content(uint8_t* content) const override { content[0] = _flags.get(); }
    void _take_content(const uint8_t* content) override { _flags.assign(content[0]); }
    void _trace(bool sent) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
