#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfo.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructDataChunkExtraInfo";
constexpr size_t EXTRA_INFO_FIXED_ = 4;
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

void ZyrpStructDataChunkExtraInfo::write(ZyrpStructFieldWriter& out) const {
    out.u8(_flags.get()).u8(0).u16(0);
    if (_flags.has(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_)) out.u32(_specificAlignmentLength);
    _trace(__LINE__);
}

void ZyrpStructDataChunkExtraInfo::read(ZyrpStructFieldReader& in) {
    _flags.assign(in.u8());
    in.skip(3);
    if (_flags.has(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_)) _specificAlignmentLength = in.u32();
    _trace(__LINE__);
}

void ZyrpStructDataChunkExtraInfo::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    ZyrpStructFieldWriter out(io);
    write(out);
    _netio = _length();
}

size_t ZyrpStructDataChunkExtraInfo::s_recv(filter::ZyrpMessageIOFilter* io, size_t room) {
    if (_netio != 0) return 0;
    // The flags say whether the length follows: read them first.
    ZyrpStructFieldReader fixed(io, EXTRA_INFO_FIXED_, room, CLAZZ, __LINE__);
    _flags.assign(fixed.u8());
    if (_flags.has(FLAGS_SPECIFIC_ALIGNMENT_LENGTH_)) {
        ZyrpStructFieldReader length(io, 4, room - EXTRA_INFO_FIXED_, CLAZZ, __LINE__);
        _specificAlignmentLength = length.u32();
    }
    _netio = _length();
    _trace(__LINE__);
    return _netio;
}

void ZyrpStructDataChunkExtraInfo::_trace(int line) const {
    _SEFOVLogDebug(CLAZZ, 0, line, "[%02x][%08x]", _flags.get(), _specificAlignmentLength);
}

}  // namespace _zyr::proto::msg::_struct::body
