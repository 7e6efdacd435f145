#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRequestTypeAndFlags.h"

namespace _zyr::proto::msg::_struct::body {

// Where the per-file operation requests keep content bytes 2 to 7, after
// type and flags.
enum class ZyrpStructFileOperationLayout {
    // reserved, flags extension, separator, reserved, path length
    FLAGS_EXTENSION,
    // two reserved bytes, separator, reserved, path length
    SEPARATOR_AT_4,
    // reserved, separator, path length, two reserved bytes
    SEPARATOR_AT_3,
};

// What the per-file requests of remove, make-directory, rename, link and
// change-attributes share: a type, flags, for some a flags extension, and
// one path with its separator, in 8 content bytes before the path. The
// members differ only in their layout, and in whether an empty received
// path points into the body or is null.
template <ZyrpStructFileOperationLayout L>
class ZyrpStructFileOperationRequestBody : public ZyrpStructExtensionBody, public ZyrpStructRequestTypeAndFlags {
public:
    static constexpr uint8_t FIXED_ = 12;
    static constexpr bool EXTENSION_ = L == ZyrpStructFileOperationLayout::FLAGS_EXTENSION;

    bool hasFlagsExtension(uint8_t f) const requires EXTENSION_ { return _flagsExtension.has(f); }
    void setFlagsExtension(uint8_t f) requires EXTENSION_ { _flagsExtension.set(f); }
    void clearFlagsExtension(uint8_t f) requires EXTENSION_ { _flagsExtension.clear(f); }
    void _set_flags_ext(uint8_t f) requires EXTENSION_ { _flagsExtension.assign(f); }

    // Copies, the flags untouched; a non-zero length without bytes is
    // ZyrpStructException and nothing changes.
    void setPath(char separator, uint16_t length, const void* bytes);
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
    explicit ZyrpStructFileOperationRequestBody(const char* clazz) : _clazz(clazz) { _set_mean_length(_mean_length()); }

private:
    void _trace(int line, bool sent) const;

    const char* _clazz;
    ZyrpStructFlags<uint8_t> _flagsExtension;
    signed char _separator = 0;
    ZyrpStructBytes _path;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
