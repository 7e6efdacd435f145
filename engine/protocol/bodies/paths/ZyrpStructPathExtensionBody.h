#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructRecordExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructPath.h"

namespace _zyr::proto::msg::_struct::body {

// Code 83: a path with its separator (the new working directory): flags,
// the separator, two reserved bytes, then one path record, padded.
class ZyrpStructPathExtensionBody : public ZyrpStructRecordExtensionBody<ZyrpStructPath> {
public:
    static constexpr uint8_t CODE_ = 83;

    ZyrpStructPathExtensionBody();

    // Replaces separator and path; one too long for a body is
    // ZyrpStructException.
    void setPath(char separator, uint16_t length, const void* bytes);
    char getPathSeparator() const { return _separator; }
    uint16_t getPathLength() const { return _record.getPathLength(); }
    const uint8_t* getPathPtr() const { return _record.getPathPtr(); }

protected:
    void _put_fixed(ZyrpStructFieldWriter& out) const override;
    void _take_fixed(ZyrpStructFieldReader& in) override;

private:
    uint8_t _flags = 0;
    char _separator = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
