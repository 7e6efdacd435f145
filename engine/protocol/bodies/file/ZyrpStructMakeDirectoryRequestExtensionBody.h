#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 82: the request to make one directory.
class ZyrpStructMakeDirectoryRequestExtensionBody
    : public ZyrpStructFileOperationRequestBody<ZyrpStructFileOperationLayout::SEPARATOR_AT_4> {
public:
    static constexpr uint8_t CODE_ = 82;

    ZyrpStructMakeDirectoryRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody(
              "_zyr::proto::msg::_struct::body::ZyrpStructMakeDirectoryRequestExtensionBody") {}
};

}  // namespace _zyr::proto::msg::_struct::body
