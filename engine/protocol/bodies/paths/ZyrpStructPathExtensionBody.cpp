#include "engine/protocol/bodies/paths/ZyrpStructPathExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructPathExtensionBody::ZyrpStructPathExtensionBody()
    : ZyrpStructRecordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructPathExtensionBody", 4, false,
                                    "Insufficient length to read at a structure of path extension body.") {}

void ZyrpStructPathExtensionBody::setPath(char separator, uint16_t length, const void* bytes) {
    _check_fits(ZyrpStructPath::HEAD_SIZE_ + size_t{length});
    _record.setPath(length, bytes);
    _separator = separator;
}

void ZyrpStructPathExtensionBody::_put_fixed(ZyrpStructFieldWriter& out) const {
    out.u8(_flags).u8(static_cast<uint8_t>(_separator)).u16(0);
}

void ZyrpStructPathExtensionBody::_take_fixed(ZyrpStructFieldReader& in) {
    _flags = in.u8();
    _separator = static_cast<char>(in.u8());
    in.skip(2);
}

}  // namespace _zyr::proto::msg::_struct::body
