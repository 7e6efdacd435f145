#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOptionExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructSecondaryChannelOptionExtensionBody::ZyrpStructSecondaryChannelOptionExtensionBody()
    : ZyrpStructRecordExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructSecondaryChannelOptionExtensionBody", 0,
                                    true) {}

void ZyrpStructSecondaryChannelOptionExtensionBody::setHostname(uint16_t length, const void* bytes) {
    // The port, the Kelv port and the name's length come first.
    _check_fits(4 + 4 + 2 + size_t{length});
    _record.setHostname(length, bytes);
}

void ZyrpStructSecondaryChannelOptionExtensionBody::_trace(bool sent) const {
    if (sent) {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                       _get_pad_length());
    } else {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x]...", getNextMessageBody(), getLength());
    }
}

}  // namespace _zyr::proto::msg::_struct::body
