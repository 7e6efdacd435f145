#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructPath.h"

namespace _zyr::proto::msg::_struct::body {

// Code 5: one destination path record, padded.
class ZyrpStructDestinationExtensionBody : public ZyrpStructRecordExtensionBody<ZyrpStructPath> {
public:
    static constexpr uint8_t CODE_ = 5;

    ZyrpStructDestinationExtensionBody();

    // Replaces the path; one too long for a body is ZyrpStructException.
    void setPath(uint16_t length, const void* bytes);
    uint16_t getPathLength() const { return _record.getPathLength(); }
    const uint8_t* getPathPtr() const { return _record.getPathPtr(); }

protected:
    void _trace(bool sent) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
