#include "engine/protocol/bodies/paths/ZyrpStructDestinationExtensionBody.h"

#include <string>

#include "engine/protocol/framing/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructTransferDestinationExtensionBody";
}

void ZyrpStructDestinationExtensionBody::setPath(uint16_t length, const void* bytes) {
    if (HEAD_BYTES_ + ZyrpStructPath::HEAD_SIZE_ + size_t{length} > MAX_MEAN_LEN_) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    _path.setPath(length, bytes);
}

void ZyrpStructDestinationExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    _path.write(out);
    _s_send_tail(io, out);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][PATH(%zu)]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   static_cast<size_t>(_path._length()), _get_pad_length());
}

size_t ZyrpStructDestinationExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _path.read(in);
    if (in.left() >= 8) {
        throw ZyrpStructException(
            CLAZZ, __LINE__, std::string("Insufficient length to read at a structure of destination extention body."));
    }
    _block = in.release();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][PATH(%zu)]...", getNextMessageBody(), getLength(),
                   static_cast<size_t>(_path._length()));
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
