#include "engine/protocol/bodies/file/ZyrpStructFileResumeRequestExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileResumeRequestExtensionBody";
}

void ZyrpStructFileResumeRequestExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    const uint8_t content[4] = {_flags.get()};
    _s_send_block(io, content, sizeof content);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _flags.get(), _get_pad_length());
}

size_t ZyrpStructFileResumeRequestExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t content[4];
    const size_t read = _s_recv_fixed(io, content, sizeof content, FixedLength::SKIP_LONGER, CLAZZ, __LINE__);
    _flags.assign(content[0]);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x]", getNextMessageBody(), getLength(), _flags.get());
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
