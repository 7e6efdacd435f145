#include "engine/protocol/bodies/paths/ZyrpStructDestinationExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructDestinationExtensionBody::ZyrpStructDestinationExtensionBody()
    : ZyrpStructRecordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructTransferDestinationExtensionBody", 0,
                                    false,
                                    "Insufficient length to read at a structure of destination extension body.") {}

void ZyrpStructDestinationExtensionBody::setPath(uint16_t length, const void* bytes) {
    _check_fits(ZyrpStructPath::HEAD_SIZE_ + size_t{length});
    _record.setPath(length, bytes);
}

void ZyrpStructDestinationExtensionBody::_trace(bool sent) const {
    if (sent) {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][PATH(%zu)]...[PAD(%u)]", getNextMessageBody(), getLength(),
                       static_cast<size_t>(_record._length()), _get_pad_length());
    } else {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x][PATH(%zu)]...", getNextMessageBody(), getLength(),
                       static_cast<size_t>(_record._length()));
    }
}

}  // namespace _zyr::proto::msg::_struct::body
