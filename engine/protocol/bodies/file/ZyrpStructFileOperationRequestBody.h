#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// What the per-file requests of remove, make-directory, rename, link and
// change-attributes share: a type, flags, for some a flags extension, and
// one path with its separator, in 8 content bytes before the path. The
// members differ only in where the separator and path length sit, and in
// whether an empty received path points into the body or is null.
class ZyrpStructFileOperationRequestBody : public ZyrpStructExtensionBody {
public:
    // Content bytes 2 to 7, after type and flags.
    enum class Layout {
        // reserved, flags extension, separator, reserved, path length
        FLAGS_EXTENSION,
        // two reserved bytes, separator, reserved, path length
        SEPARATOR_AT_4,
        // reserved, separator, path length, two reserved bytes
        SEPARATOR_AT_3,
    };
    static constexpr uint8_t FIXED_ = 12;

    bool isType(uint8_t type) const { return _type == type; }
    void setType(uint8_t type) { _type = type; }
    void clearType() { _type = 0; }
    bool hasFlags(uint8_t f) const { return _flags.has(f); }
    void setFlags(uint8_t f) { _flags.set(f); }
    void clearFlags(uint8_t f) { _flags.clear(f); }
    void _set_type(uint8_t type) { _type = type; }
    void _set_flags(uint8_t f) { _flags.assign(f); }

    signed char getPathSeparator() const { return _separator; }
    uint16_t getPathLength() const { return _path.length(); }
    const uint8_t* getPathPtr() const { return _path.ptr(); }
    // Without copying and without touching the flags.
    void _set_path_(char separator, uint16_t length, const uint8_t* bytes) {
        _separator = static_cast<signed char>(separator);
        _path.view(length, bytes);
    }

    uint16_t _mean_length() const override { return static_cast<uint16_t>(FIXED_ + _path.length()); }
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A path that does not fit inside the body is ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

protected:
    ZyrpStructFileOperationRequestBody(const char* clazz, Layout layout) : _clazz(clazz), _layout(layout) {
        _set_mean_length(_mean_length());
    }

    // Copies; a non-zero length without bytes is ZyrpStructException and
    // nothing changes.
    void _copy_path(char separator, uint16_t length, const void* bytes);

    // Only the members with a flags extension make these public.
    bool hasFlagsExtension(uint8_t f) const { return _flagsExtension.has(f); }
    void setFlagsExtension(uint8_t f) { _flagsExtension.set(f); }
    void clearFlagsExtension(uint8_t f) { _flagsExtension.clear(f); }
    void _set_flags_ext(uint8_t f) { _flagsExtension.assign(f); }

private:
    void _trace(int line, bool sent) const;

    const char* _clazz;
    Layout _layout;
    uint8_t _type = 0;
    ZyrpStructFlags<uint8_t> _flags;
    ZyrpStructFlags<uint8_t> _flagsExtension;
    signed char _separator = 0;
    ZyrpStructBytes _path;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
