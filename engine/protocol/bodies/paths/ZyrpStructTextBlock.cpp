#include "engine/protocol/bodies/paths/ZyrpStructTextBlock.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructTextBlock";
}

void ZyrpStructTextBlock::setText(uint16_t length, const void* bytes) {
    _text.set(length, bytes, CLAZZ, __LINE__,
              "The given length of a text is over zero, but the given buffer for that is null.");
}

void ZyrpStructTextBlock::write(ZyrpStructFieldWriter& out) const {
    out.u8(_flags.get()).u8(0).u8(_headerSeparator).u8(_footerSeparator).u16(_sequence).u16(_text.length());
    out.bytes(_text.ptr(), _text.length());
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%04x]", _text.length());
}

void ZyrpStructTextBlock::read(ZyrpStructFieldReader& in) {
    _flags.assign(in.u8());
    in.skip(1);
    _headerSeparator = in.u8();
    _footerSeparator = in.u8();
    _sequence = in.u16();
    const uint16_t n = in.u16();
    _text.view(n, in.bytes(n));
}

}  // namespace _zyr::proto::msg::_struct::body
