#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 86: the request to change one file's attributes.
class ZyrpStructChangeFileAttributesRequestExtensionBody
    : public ZyrpStructFileOperationRequestBody<ZyrpStructFileOperationLayout::SEPARATOR_AT_3> {
public:
    static constexpr uint8_t CODE_ = 86;

    ZyrpStructChangeFileAttributesRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody(
              "_zyr::proto::msg::_struct::body::ZyrpStructChangeFileAttributesRequestExtensionBody") {}

    void _set_path(char separator, uint16_t length, const uint8_t* bytes) { _set_path_(separator, length, bytes); }
};

}  // namespace _zyr::proto::msg::_struct::body
