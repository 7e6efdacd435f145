#include "engine/protocol/bodies/handshake/ZyrpStructNoApplicationIOExtensionBody.h"

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructNoApplicationIOExtensionBody";
}

void ZyrpStructNoApplicationIOExtensionBody::setFlags(uint8_t f) {
    _flags.set(f);
    if (f != 0) _extended = true;
}

void ZyrpStructNoApplicationIOExtensionBody::setTimeToMeasure(uint32_t seconds) {
    _timeToMeasure = seconds;
    _extended = true;
}

void ZyrpStructNoApplicationIOExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u32(_numberOfFiles).u64(_fileLength);
    if (_extended) out.u8(_flags.get()).u8(0).u16(0).u32(_timeToMeasure);
    _s_send_tail(io, out);
    if (_extended) {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%08x][%016lx][%02x][%08x]", getNextMessageBody(), getLength(),
                       _numberOfFiles, static_cast<unsigned long>(_fileLength), _flags.get(), _timeToMeasure);
    } else {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%08x][%016lx]", getNextMessageBody(), getLength(),
                       _numberOfFiles, static_cast<unsigned long>(_fileLength));
    }
}

size_t ZyrpStructNoApplicationIOExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    const size_t length = getLengthInBytes();
    if (length != SHORT_LEN_ && length != LONG_LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    _numberOfFiles = in.u32();
    _fileLength = in.u64();
    _extended = length == LONG_LEN_;
    if (_extended) {
        _flags.assign(in.u8());
        in.skip(3);
        _timeToMeasure = in.u32();
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%08x][%016lx][%02x][%08x]", getNextMessageBody(), getLength(),
                   _numberOfFiles, static_cast<unsigned long>(_fileLength), _flags.get(), _timeToMeasure);
    return _get_netio_performed();
}

}  // namespace _zyr::proto::msg::_struct::body
