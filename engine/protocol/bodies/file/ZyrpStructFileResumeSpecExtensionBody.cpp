#include "engine/protocol/bodies/file/ZyrpStructFileResumeSpecExtensionBody.h"

#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileResumeSpecExtensionBody";
}

void ZyrpStructFileResumeSpecExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    uint8_t content[12] = {};
    putU32(content + 4, static_cast<uint32_t>(_position >> 32));
    putU32(content + 8, static_cast<uint32_t>(_position));
    _s_send_block(io, content, sizeof content);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%016lx]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   static_cast<unsigned long>(_position), _get_pad_length());
}

size_t ZyrpStructFileResumeSpecExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t content[12];
    const size_t read = _s_recv_fixed(io, content, sizeof content, FixedLength::SKIP_LONGER, CLAZZ, __LINE__);
    _position = (uint64_t{getU32(content + 4)} << 32) | getU32(content + 8);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%016lx]", getNextMessageBody(), getLength(),
                   static_cast<unsigned long>(_position));
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
