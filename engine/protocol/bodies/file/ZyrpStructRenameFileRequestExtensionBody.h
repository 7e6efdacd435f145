#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 84: the request to rename or move one file.
class ZyrpStructRenameFileRequestExtensionBody : public ZyrpStructFileOperationRequestBody {
public:
    static constexpr uint8_t CODE_ = 84;

    ZyrpStructRenameFileRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody(
              "_zyr::proto::msg::_struct::body::ZyrpStructRenameFileRequestExtensionBody", Layout::FLAGS_EXTENSION) {}

    using ZyrpStructFileOperationRequestBody::_set_flags_ext;
    using ZyrpStructFileOperationRequestBody::clearFlagsExtension;
    using ZyrpStructFileOperationRequestBody::hasFlagsExtension;
    using ZyrpStructFileOperationRequestBody::setFlagsExtension;

    // Copies; the flags stay as they are.
    void setPath(char separator, uint16_t length, const void* bytes) { _copy_path(separator, length, bytes); }
};

}  // namespace _zyr::proto::msg::_struct::body
