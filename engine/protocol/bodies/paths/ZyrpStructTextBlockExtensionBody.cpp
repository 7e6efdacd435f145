#include "engine/protocol/bodies/paths/ZyrpStructTextBlockExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructTextBlockExtensionBody::ZyrpStructTextBlockExtensionBody()
    : ZyrpStructRecordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructTextBodyExtensionBody", 0, true) {}

void ZyrpStructTextBlockExtensionBody::setText(uint16_t length, const void* bytes) {
    _check_fits(ZyrpStructTextBlock::HEAD_SIZE_ + size_t{length});
    _record.setText(length, bytes);
}

std::vector<uint8_t> ZyrpStructTextBlockExtensionBody::takeBufferPtr() {
    std::vector<uint8_t> copy = _record.takeBuffer();
    if (copy.empty()) return _take_block();
    return copy;
}

void ZyrpStructTextBlockExtensionBody::_on_unexpected_padding(size_t left) const {
    _SEFOLogInfo(_clazz, 0, __LINE__, "Unexpected padding in reading text block (%zu != %u).", left, _get_pad_length());
}

void ZyrpStructTextBlockExtensionBody::_trace(bool sent) const {
    if (sent) {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                       _get_pad_length());
    } else {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x]...", getNextMessageBody(), getLength());
    }
}

}  // namespace _zyr::proto::msg::_struct::body
