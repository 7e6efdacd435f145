#include "engine/protocol/bodies/options/ZyrpStructTransferFileRequestExtraOptions.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructTransferFileRequestExtraOptions";
}

void ZyrpStructTransferFileRequestExtraOptions::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    out.u16(_flags.get()).u16(0).u16(0).u16(0);
    _netio = LENGTH_;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%04x]", _flags.get());
}

size_t ZyrpStructTransferFileRequestExtraOptions::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader in(io, LENGTH_, limit, CLAZZ, __LINE__);
    _flags.assign(in.u16());
    _netio = LENGTH_;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%04x]...", _flags.get());
    return LENGTH_;
}

}  // namespace _zyr::proto::msg::_struct::body
