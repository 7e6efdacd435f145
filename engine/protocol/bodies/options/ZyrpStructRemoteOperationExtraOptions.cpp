#include "engine/protocol/bodies/options/ZyrpStructRemoteOperationExtraOptions.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructRemoteOperationExtraOptions";
}

void ZyrpStructRemoteOperationExtraOptions::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    out.u8(_appType).u8(0).u16(0);
    _netio = LENGTH_;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x]", _appType);
}

size_t ZyrpStructRemoteOperationExtraOptions::s_recv(filter::ZyrpMessageIOFilter* io, size_t limit) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader in(io, LENGTH_, limit, CLAZZ, __LINE__);
    _appType = in.u8();
    _netio = LENGTH_;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x]", _appType);
    return LENGTH_;
}

}  // namespace _zyr::proto::msg::_struct::body
