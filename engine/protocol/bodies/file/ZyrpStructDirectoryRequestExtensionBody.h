#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 70, repeatable: a directory that belongs to a file's request, with
// its packed attributes: flags, a reserved byte, the path length, the
// attributes' type, a reserved byte, their length, then the path and the
// attribute bytes. The path uses the separator of the file request.
class ZyrpStructDirectoryRequestExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 70;
    // The attributes apply when the receiver makes the directory, or always.
    static constexpr uint8_t FLAGS_IFMADE_ = 0x80;
    static constexpr uint8_t FLAGS_ALWAYS_ = 0x40;

    ZyrpStructDirectoryRequestExtensionBody() { _set_mean_length(_mean_length()); }

    // Both copy; a non-zero length without bytes is ZyrpStructException.
    void setFileAttributes(uint8_t type, uint16_t length, const void* bytes);
    uint8_t getFileAttributesType() const { return _fileAttributesType; }
    uint16_t getFileAttributesLength() const { return _fileAttributes.length(); }
    const uint8_t* getFileAttributesPtr() const { return _fileAttributes.ptr(); }
    void setPath(uint16_t length, const void* bytes);
    uint16_t getPathLength() const { return _path.length(); }
    const uint8_t* getPathPtr() const { return _path.ptr(); }
    void _set_file_attr(uint8_t type, uint16_t length, const uint8_t* bytes) {
        _fileAttributesType = type;
        _fileAttributes.view(length, bytes);
    }
    void _set_path_(uint16_t length, const uint8_t* bytes) { _path.view(length, bytes); }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(_content_length()); }
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A received item points into the body also when it is empty; items
    // that do not fit inside the body are ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    size_t _content_length() const { return 12 + size_t{_path.length()} + _fileAttributes.length(); }

    uint8_t _fileAttributesType = 0;
    ZyrpStructBytes _fileAttributes;
    ZyrpStructBytes _path;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
