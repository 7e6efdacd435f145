#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileOperationRequestBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 77: the request to remove one file or directory.
class ZyrpStructRemoveFileRequestExtensionBody
    : public ZyrpStructFileOperationRequestBody<ZyrpStructFileOperationLayout::FLAGS_EXTENSION> {
public:
    static constexpr uint8_t CODE_ = 77;

    ZyrpStructRemoveFileRequestExtensionBody()
        : ZyrpStructFileOperationRequestBody(
              "_zyr::proto::msg::_struct::body::ZyrpStructRemoveFileRequestExtensionBody") {}

    // Copies, and ORs in 0x80 for a file, 0x40 for a directory, 0x20 for a
    // path specifier and 0x10 for a relative path.
    void setPath(char separator, uint16_t length, const void* bytes, bool isFile, bool isDirectory, bool isPath,
                 bool isRelative) {
        ZyrpStructFileOperationRequestBody::setPath(separator, length, bytes);
        setFlags(static_cast<uint8_t>((isFile ? 0x80 : 0) | (isDirectory ? 0x40 : 0) | (isPath ? 0x20 : 0) |
                                      (isRelative ? 0x10 : 0)));
    }
};

}  // namespace _zyr::proto::msg::_struct::body
