#include "engine/protocol/bodies/file/ZyrpStructDirectoryRequestExtensionBody.h"

#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
// The tag peers' logs have always shown for this body.
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructDirectoryRequest";
}  // namespace

void ZyrpStructDirectoryRequestExtensionBody::setFileAttributes(uint8_t type, uint16_t length, const void* bytes) {
    _fileAttributes.set(length, bytes, CLAZZ, __LINE__,
                        "The length of attribute is over zero, but the given buffer for that is null.");
    _fileAttributesType = type;
}

void ZyrpStructDirectoryRequestExtensionBody::setPath(uint16_t length, const void* bytes) {
    _path.set(length, bytes, CLAZZ, __LINE__,
              "The length of a path is over zero, but the given buffer for that is null.");
}

void ZyrpStructDirectoryRequestExtensionBody::_fix2send() {
    checkMeanLength(_content_length(), CLAZZ, __LINE__);
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructDirectoryRequestExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_flags.get()).u8(0).u16(_path.length()).u8(_fileAttributesType).u8(0).u16(_fileAttributes.length());
    out.bytes(_path.ptr(), _path.length()).bytes(_fileAttributes.ptr(), _fileAttributes.length());
    _s_send_tail(io, out);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x][%04x]...[PAD(%u)]", getNextMessageBody(),
                   getLength(), _flags.get(), _fileAttributesType, _fileAttributes.length(), _path.length(),
                   _get_pad_length());
}

size_t ZyrpStructDirectoryRequestExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _flags.assign(in.u8());
    in.skip(1);
    const uint16_t path = in.u16();
    _fileAttributesType = in.u8();
    in.skip(1);
    const uint16_t attributes = in.u16();
    const size_t at = in.size() - in.left();
    in.skip(size_t{path} + attributes);
    _block = in.release();
    _path.view(path, _block.data() + at);
    _fileAttributes.view(attributes, _block.data() + at + path);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%02x][%04x][%04x]...", getNextMessageBody(), getLength(),
                   _flags.get(), _fileAttributesType, _fileAttributes.length(), _path.length());
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
