#include "engine/protocol/bodies/paths/ZyrpStructPath.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructPath";
}

void ZyrpStructPath::setPath(uint16_t length, const void* bytes) {
    _path.set(length, bytes, CLAZZ, __LINE__,
              "The given length of a path is over zero, but the given buffer for that is null.");
}

void ZyrpStructPath::write(ZyrpStructFieldWriter& out) const {
    out.u8(_flags.get()).u8(0).u16(_path.length()).bytes(_path.ptr(), _path.length());
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%04x]", _path.length());
}

void ZyrpStructPath::read(ZyrpStructFieldReader& in) {
    _flags.assign(in.u8());
    in.skip(1);
    const uint16_t n = in.u16();
    _path.view(n, in.bytes(n));
}

}  // namespace _zyr::proto::msg::_struct::body
