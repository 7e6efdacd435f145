#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 73: a question about one file during a transfer: the path separator,
// flags (0x80: a type byte follows the path), the path length, the path,
// the type.
class ZyrpStructFileSyncRequestExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 73;
    static constexpr uint8_t FLAGS_TYPE_ = 0x80;

    ZyrpStructFileSyncRequestExtensionBody() { _set_mean_length(_mean_length()); }

    // Copies; a non-zero length without bytes is ZyrpStructException and
    // nothing changes. The flags stay.
    void setPath(char separator, uint16_t length, const void* bytes);
    signed char getPathSeparator() const { return _separator; }
    uint16_t getPathLength() const { return _path.length(); }
    const uint8_t* getPathPtr() const { return _path.ptr(); }
    // Sets flag 0x80 for a type, clears it for 0.
    void setType(uint8_t type);
    // The flag stays: a zero type byte is then still sent.
    void clearType() { _type = 0; }
    bool isType(uint8_t type) const { return _type == type; }
    void _set_path_(char separator, uint16_t length, const uint8_t* bytes) {
        _separator = static_cast<signed char>(separator);
        _path.view(length, bytes);
    }
    void _set_type(uint8_t type) { _type = type; }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(_content_length()); }
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A path or type beyond the body is ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    size_t _content_length() const { return 8 + size_t{_path.length()} + (_flags.has(FLAGS_TYPE_) ? 1 : 0); }

    signed char _separator = 0;
    ZyrpStructBytes _path;
    uint8_t _type = 0;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
