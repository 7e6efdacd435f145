/*
 * Binds the shared file-operation request body to the FLAGS_EXTENSION layout and gives it a code
 * and a class name; type, flags and path handling come from the base template.
 */
#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 84: the request to rename or move one file.
class ZyrpStructRenameFileRequestExtensionBody
    : public ZyrpStructFileOperationRequestBody<ZyrpStructFileOperationLayout::FLAGS_EXTENSION> {
public:
    static constexpr uint8_t CODE_ = 84;

    ZyrpStructRenameFileRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody(
              "_zyr::proto::msg::_struct::body::ZyrpStructRenameFileRequestExtensionBody") {}
};

}  // namespace _zyr::proto::msg::_struct::body
