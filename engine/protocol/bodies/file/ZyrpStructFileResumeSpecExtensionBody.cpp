#include "engine/protocol/bodies/file/ZyrpStructFileResumeSpecExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructFileResumeSpecExtensionBody::_put_content(uint8_t* content) const {
    putU32(content + 4, static_cast<uint32_t>(_position >> 32));
    putU32(content + 8, static_cast<uint32_t>(_position));
}

void ZyrpStructFileResumeSpecExtensionBody::_take_content(const uint8_t* content) {
    _position = (uint64_t{getU32(content + 4)} << 32) | getU32(content + 8);
}

void ZyrpStructFileResumeSpecExtensionBody::_trace(bool sent) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, sent ? "[%02x][%04x][%016lx]...[PAD(%u)]" : "[%02x][%04x][%016lx]",
                   getNextMessageBody(), getLength(), static_cast<unsigned long>(_position), _get_pad_length());
}

}  // namespace _zyr::proto::msg::_struct::body
