#pragma once

#include <cstdint>

#include "engine/protocol/bodies/paths/ZyrpStructPathListExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 6: the source paths of a transfer, a rename or a link.
class ZyrpStructSourceExtensionBody : public ZyrpStructPathListExtensionBody {
public:
    static constexpr uint8_t CODE_ = 6;

    ZyrpStructSourceExtensionBody();
};

}  // namespace _zyr::proto::msg::_struct::body
