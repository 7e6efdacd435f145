#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBundle.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileSyncResponseExtensionBundle";
}

ZyrpStructFileSyncResponseExtensionBundle::ZyrpStructFileSyncResponseExtensionBundle()
    : ZyrpStructOrderedBundle(CLAZZ), ZyrpStructErrorMember(CLAZZ) {}

void ZyrpStructFileSyncResponseExtensionBundle::_members(Members& out) {
    _add(out, &_fileIndicator);
    _add(out, &_response);
    _add(out, _error);
}

size_t ZyrpStructFileSyncResponseExtensionBundle::s_recv(filter::ZyrpMessageIOFilter* io) {
    size_t read = 0;
    if (_receive(_fileIndicator, io, read) != ZyrpStructFileSyncResponseExtensionBody::CODE_) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    uint8_t code = _receive(_response, io, read);
    while (code == ZyrpStructErrorExtensionBody::CODE_) code = _receive(_error, io, read);
    _set_received_next(code);
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
