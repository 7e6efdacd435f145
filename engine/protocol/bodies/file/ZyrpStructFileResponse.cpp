#include "engine/protocol/bodies/file/ZyrpStructFileResponse.h"

#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/ZyrpStructIO.h"
#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileResponse";
}

void ZyrpStructFileResponse::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    uint8_t bytes[LEN_] = {_flags.get()};
    putU32(bytes + 7, static_cast<uint32_t>(_ackSequence >> 32));
    putU32(bytes + 11, static_cast<uint32_t>(_ackSequence));
    io->s_send(bytes, sizeof bytes, 0);
    _netio = LEN_;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%016lx]", _flags.get(), static_cast<unsigned long>(_ackSequence));
}

size_t ZyrpStructFileResponse::s_recv(filter::ZyrpMessageIOFilter* io, size_t room) {
    if (_netio != 0) return 0;
    if (room < LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    uint8_t bytes[LEN_];
    readFully(io, bytes, sizeof bytes, CLAZZ, __LINE__);
    _flags.assign(bytes[0]);
    _ackSequence = (uint64_t{getU32(bytes + 7)} << 32) | getU32(bytes + 11);
    _netio = LEN_;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%016lx]", _flags.get(), static_cast<unsigned long>(_ackSequence));
    return LEN_;
}

}  // namespace _zyr::proto::msg::_struct::body
