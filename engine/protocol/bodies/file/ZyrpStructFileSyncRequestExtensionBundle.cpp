#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBundle.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileSyncRequestExtensionBundle";
}

ZyrpStructFileSyncRequestExtensionBundle::ZyrpStructFileSyncRequestExtensionBundle()
    : ZyrpStructOrderedBundle(CLAZZ), ZyrpStructAbortMember(CLAZZ) {}

void ZyrpStructFileSyncRequestExtensionBundle::_members(Members& out) {
    _add(out, &_fileIndicator);
    _add(out, &_request);
    _add(out, _abort);
}

size_t ZyrpStructFileSyncRequestExtensionBundle::s_recv(filter::ZyrpMessageIOFilter* io) {
    size_t read = 0;
    if (_receive(_fileIndicator, io, read) != ZyrpStructFileSyncRequestExtensionBody::CODE_) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    uint8_t code = _receive(_request, io, read);
    if (code == ZyrpStructAbortExtensionBody::CODE_) code = _receive(_abort, io, read);
    _set_received_next(code);
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
