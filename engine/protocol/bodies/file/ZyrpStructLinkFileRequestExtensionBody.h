#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 85: the request to link one file.
class ZyrpStructLinkFileRequestExtensionBody : public ZyrpStructFileOperationRequestBody {
public:
    static constexpr uint8_t CODE_ = 85;

    ZyrpStructLinkFileRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody("_zyr::proto::msg::_struct::body::ZyrpStructLinkFileRequestExtensionBody",
                                             Layout::FLAGS_EXTENSION) {}

    using ZyrpStructFileOperationRequestBody::_set_flags_ext;
    using ZyrpStructFileOperationRequestBody::clearFlagsExtension;
    using ZyrpStructFileOperationRequestBody::hasFlagsExtension;
    using ZyrpStructFileOperationRequestBody::setFlagsExtension;

    // Copies; the flags stay as they are.
    void setPath(char separator, uint16_t length, const void* bytes) { _copy_path(separator, length, bytes); }
};

}  // namespace _zyr::proto::msg::_struct::body
