#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"

namespace _zyr::proto::msg::_struct::body {

// The request type and flags byte of the per-file request bodies: stored
// and carried, their meaning left to the operation.
class ZyrpStructRequestTypeAndFlags : public ZyrpStructFlagged<uint8_t> {
public:
    bool isType(uint8_t type) const { return _type == type; }
    void setType(uint8_t type) { _type = type; }
    void clearType() { _type = 0; }
    void _set_type(uint8_t type) { _type = type; }

protected:
    uint8_t _type = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
