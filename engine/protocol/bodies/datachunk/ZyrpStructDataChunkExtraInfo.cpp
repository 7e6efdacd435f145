#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfo.h"

#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/ZyrpStructIO.h"
#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructDataChunkExtraInfo";
constexpr const char* END_OF_STREAM = "Unexpected end of stream (%zu < %zu).\n";
}  // namespace

void ZyrpStructDataChunkExtraInfo::setSpecificAlignmentLength(uint32_t length) {
    _specificAlignmentLength = length;
    if (length != 0) {
        _flags.set(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_);
    } else {
        _flags.clear(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_);
    }
}

void ZyrpStructDataChunkExtraInfo::_m_destruct() {
    _flags.assign(0);
    _specificAlignmentLength = 0;
    _netio = 0;
}

void ZyrpStructDataChunkExtraInfo::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    uint8_t bytes[8] = {_flags.get()};
    putU32(bytes + 4, _specificAlignmentLength);
    io->s_send(bytes, _length(), 0);
    _netio = _length();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%08x]", _flags.get(), _specificAlignmentLength);
}

size_t ZyrpStructDataChunkExtraInfo::s_recv(filter::ZyrpMessageIOFilter* io, size_t room) {
    if (_netio != 0) return 0;
    uint8_t bytes[8];
    if (room < 4) throw ZyrpStructException(CLAZZ, __LINE__);
    readFully(io, bytes, 4, CLAZZ, __LINE__, END_OF_STREAM);
    _flags.assign(bytes[0]);
    if (_flags.has(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_)) {
        if (room < 8) throw ZyrpStructException(CLAZZ, __LINE__);
        readFully(io, bytes + 4, 4, CLAZZ, __LINE__, END_OF_STREAM);
        _specificAlignmentLength = getU32(bytes + 4);
    }
    _netio = _length();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%08x]", _flags.get(), _specificAlignmentLength);
    return _netio;
}

}  // namespace _zyr::proto::msg::_struct::body
