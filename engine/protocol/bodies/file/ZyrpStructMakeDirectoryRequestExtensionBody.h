#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 82: the request to make one directory.
class ZyrpStructMakeDirectoryRequestExtensionBody : public ZyrpStructFileOperationRequestBody {
public:
    static constexpr uint8_t CODE_ = 82;

    ZyrpStructMakeDirectoryRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody(
              "_zyr::proto::msg::_struct::body::ZyrpStructMakeDirectoryRequestExtensionBody", Layout::SEPARATOR_AT_4) {}

    // Copies; the flags stay as they are.
    void setPath(char separator, uint16_t length, const void* bytes) { _copy_path(separator, length, bytes); }
};

}  // namespace _zyr::proto::msg::_struct::body
