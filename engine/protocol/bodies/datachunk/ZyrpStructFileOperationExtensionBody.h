#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructEmptyExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 79: the chunk carries an operation. Exactly 8 bytes; not traced.
class ZyrpStructFileOperationExtensionBody : public ZyrpStructEmptyExtensionBody {
public:
    static constexpr uint8_t CODE_ = 79;

    ZyrpStructFileOperationExtensionBody()
        : ZyrpStructEmptyExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructFileOperationExtensionBody",
                                       FixedLength::EXACT, nullptr) {}
};

}  // namespace _zyr::proto::msg::_struct::body
