#include "engine/protocol/bodies/file/ZyrpStructFileResumeRequestExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructFileResumeRequestExtensionBody::_trace(bool sent) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, sent ? "[%02x][%04x][%02x]...[PAD(%u)]" : "[%02x][%04x][%02x]",
                   getNextMessageBody(), getLength(), _flags.get(), _get_pad_length());
}

}  // namespace _zyr::proto::msg::_struct::body
