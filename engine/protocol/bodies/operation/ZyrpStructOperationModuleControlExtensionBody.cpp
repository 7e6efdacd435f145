#include "engine/protocol/bodies/operation/ZyrpStructOperationModuleControlExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructOperationModuleControlExtensionBody";
}

void ZyrpStructOperationModuleControlExtensionBody::_destruct() {
    _flags.assign(0);
    _module = 0;
    _responseCode = 0;
    _extension1 = 0;
    _extension2 = 0;
}

void ZyrpStructOperationModuleControlExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    uint8_t content[12] = {_flags.get(), _module};
    putU16(content + 2, _responseCode);
    putU32(content + 4, _extension1);
    putU32(content + 8, _extension2);
    _s_send_block(io, content, _mean_length() - HEAD_BYTES_);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _flags.get(), _module, _responseCode, _get_pad_length());
}

size_t ZyrpStructOperationModuleControlExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    if (_get_recv_limit() < 8) throw ZyrpStructException(CLAZZ, __LINE__);
    _s_recv(io);
    uint8_t content[12];
    readFully(io, content, 4, CLAZZ, __LINE__);
    _update_netio_performed(4);
    _flags.assign(content[0]);
    _module = content[1];
    _responseCode = getU16(content + 2);
    if (getLengthInBytes() != _mean_length()) throw ZyrpStructException(CLAZZ, __LINE__);
    if (_flags.has(FLAGS_EXTENDED_)) {
        if (_get_recv_limit() < 16) throw ZyrpStructException(CLAZZ, __LINE__);
        readFully(io, content + 4, 8, CLAZZ, __LINE__);
        _update_netio_performed(8);
        _extension1 = getU32(content + 4);
        _extension2 = getU32(content + 8);
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x]", getNextMessageBody(), getLength(),
                   _flags.get(), _module, _responseCode);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
