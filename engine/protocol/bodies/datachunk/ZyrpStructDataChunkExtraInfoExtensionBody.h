#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfo.h"

namespace _zyr::proto::msg::_struct::body {

// Code 89: a single DATA CHUNK's extra info, one extra info record. What the
// record leaves of the body must be padding: fewer than 8 bytes.
class ZyrpStructDataChunkExtraInfoExtensionBody : public ZyrpStructRecordExtensionBody<ZyrpStructDataChunkExtraInfo> {
public:
    static constexpr uint8_t CODE_ = 89;

    ZyrpStructDataChunkExtraInfoExtensionBody()
        : ZyrpStructRecordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructDataChunkExtraInfoExtensionBody", 0,
                                        false) {
        _set_mean_length(_mean_length());
    }

    bool hasFlags(uint8_t f) const { return _record.hasFlags(f); }
    void setFlags(uint8_t f) { _record.setFlags(f); }
    void clearFlags(uint8_t f) { _record.clearFlags(f); }
    uint8_t getFlags() const { return _record.getFlags(); }
    void setSpecificAlignmentLength(uint32_t length) { _record.setSpecificAlignmentLength(length); }
    uint32_t getSpecificAlignmentLength() const { return _record.getSpecificAlignmentLength(); }

protected:
    void _trace(bool sent) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
