/*
 * Converts the record to and from its wire fields. write and read serve an enclosing body that
 * owns the stream position, while s_send and s_recv wrap them for a record on its own.
 */
#include "engine/protocol/bodies/file/ZyrpStructFileResponse.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileResponse";
}

void ZyrpStructFileResponse::write(ZyrpStructFieldWriter& out) const {
    // The u16 and u32 zeros are the six bytes that read skips: 1 + 2 + 4 + 8 = 15, which must stay
    // equal to LEN_.
    out.u8(_flags.get()).u16(0).u32(0).u64(_ackSequence);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%016lx]", _flags.get(), static_cast<unsigned long>(_ackSequence));
}

void ZyrpStructFileResponse::read(ZyrpStructFieldReader& in) {
    _flags.assign(in.u8());
    in.skip(6);
    _ackSequence = in.u64();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%016lx]", _flags.get(), static_cast<unsigned long>(_ackSequence));
}

void ZyrpStructFileResponse::s_send(filter::ZyrpMessageIOFilter* io) {
    // Both directions share _netio, so a received record is not sent again.
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    write(out);
    _netio = LEN_;
}

size_t ZyrpStructFileResponse::s_recv(filter::ZyrpMessageIOFilter* io, size_t room) {
    if (_netio != 0) return 0;
    ZyrpStructFieldReader in(io, LEN_, room, CLAZZ, __LINE__);
    read(in);
    _netio = LEN_;
    return LEN_;
}

}  // namespace _zyr::proto::msg::_struct::body
