#pragma once

#include <cstdint>

#include "engine/protocol/bodies/paths/ZyrpStructPathListExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 81: the targets of a remove, a make directory, a change of attributes
// or a raw listing.
class ZyrpStructDestinationListExtensionBody : public ZyrpStructPathListExtensionBody {
public:
    static constexpr uint8_t CODE_ = 81;

    ZyrpStructDestinationListExtensionBody();
};

}  // namespace _zyr::proto::msg::_struct::body
