#include "engine/protocol/framing/structs/ZyrpStructExtensionHeaders.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::proto::msg::_struct::header {

#define ZYRP_EXT_CLAZZ(name) "_zyr::proto::msg::_struct::header::" name

ZyrpStructJumboFrameExtensionHeader::ZyrpStructJumboFrameExtensionHeader()
    : ZyrpStructExtensionHeader(CODE_, 1, ZYRP_EXT_CLAZZ("ZyrpStructJumboFrameExtensionHeader"),
                                "Unexpected length of JMB_FRM (%u).") {}
void ZyrpStructJumboFrameExtensionHeader::_put(uint8_t* c) const {
    putU16(c, _lengthHigh);
}
void ZyrpStructJumboFrameExtensionHeader::_take(const uint8_t* c) {
    _lengthHigh = getU16(c);
}

ZyrpStructSessionExtensionHeader::ZyrpStructSessionExtensionHeader()
    : ZyrpStructExtensionHeader(CODE_, 2, ZYRP_EXT_CLAZZ("ZyrpStructSessionExtensionHeader"),
                                "Unexpected length of SESS (%u).") {}
void ZyrpStructSessionExtensionHeader::_put(uint8_t* c) const {
    putU16(c, _sequence);
    putU32(c + 2, _descriptor);
}
void ZyrpStructSessionExtensionHeader::_take(const uint8_t* c) {
    _sequence = getU16(c);
    _descriptor = getU32(c + 2);
}

ZyrpStructBodyEncodingExtensionHeader::ZyrpStructBodyEncodingExtensionHeader()
    : ZyrpStructExtensionHeader(CODE_, 2, ZYRP_EXT_CLAZZ("ZyrpStructBodyEncodingExtensionHeader"),
                                "Unexpected length of body encoding (%u).") {}
void ZyrpStructBodyEncodingExtensionHeader::_put(uint8_t* c) const {
    c[0] = _encodingFlags;
    c[1] = _commandType;
    putU32(c + 2, _sequence);
}
void ZyrpStructBodyEncodingExtensionHeader::_take(const uint8_t* c) {
    _encodingFlags = c[0];
    _commandType = c[1];
    _sequence = getU32(c + 2);
}

ZyrpStructOperationIndicatorExtensionHeader::ZyrpStructOperationIndicatorExtensionHeader()
    : ZyrpStructExtensionHeader(CODE_, 1, ZYRP_EXT_CLAZZ("ZyrpStructOperationIndicatorExtensionHeader"),
                                "Unexpected length of OP_IND (%u).") {}
void ZyrpStructOperationIndicatorExtensionHeader::setSequence(uint16_t v) {
    if (v == 0) {
        throw sefo::_rt::SefoIllegalArgumentException(ZYRP_EXT_CLAZZ("ZyrpStructOperationIndicatorExtensionHeader"),
                                                      __LINE__);
    }
    _sequence = v;
}
void ZyrpStructOperationIndicatorExtensionHeader::_put(uint8_t* c) const {
    putU16(c, _sequence);
}
void ZyrpStructOperationIndicatorExtensionHeader::_take(const uint8_t* c) {
    _sequence = getU16(c);
}

ZyrpStructMessageSequenceExtensionHeader::ZyrpStructMessageSequenceExtensionHeader()
    : ZyrpStructExtensionHeader(CODE_, 3, ZYRP_EXT_CLAZZ("ZyrpStructMessageSequenceExtensionHeader"),
                                "Unexpected length of MSG_SEQ (%u).") {}
void ZyrpStructMessageSequenceExtensionHeader::_put(uint8_t* c) const {
    putU16(c, 0);
    putU32(c + 2, _sequence);
    putU32(c + 6, _ack);
}
void ZyrpStructMessageSequenceExtensionHeader::_take(const uint8_t* c) {
    _sequence = getU32(c + 2);
    _ack = getU32(c + 6);
}

ZyrpStructResetExtensionHeader::ZyrpStructResetExtensionHeader()
    : ZyrpStructExtensionHeader(CODE_, 1, ZYRP_EXT_CLAZZ("ZyrpStructResetExtensionHeader"),
                                "Unexpected length of RST_EXT (%u).") {}
void ZyrpStructResetExtensionHeader::_put(uint8_t* c) const {
    putU16(c, _reason);
}
void ZyrpStructResetExtensionHeader::_take(const uint8_t* c) {
    _reason = getU16(c);
}

#undef ZYRP_EXT_CLAZZ

}  // namespace _zyr::proto::msg::_struct::header
