#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 85: the request to link one file.
class ZyrpStructLinkFileRequestExtensionBody
    : public ZyrpStructFileOperationRequestBody<ZyrpStructFileOperationLayout::FLAGS_EXTENSION> {
public:
    static constexpr uint8_t CODE_ = 85;

    ZyrpStructLinkFileRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody(
              "_zyr::proto::msg::_struct::body::ZyrpStructLinkFileRequestExtensionBody") {}
};

}  // namespace _zyr::proto::msg::_struct::body
