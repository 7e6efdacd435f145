/*
 * Supplies the fixed size and the log line of a body that has no fields of its own, so the head is
 * all that tells one from another.
 */
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructKeyExchangeExtensionBody::ZyrpStructKeyExchangeExtensionBody()
    : ZyrpStructFixedExtensionBody("_zyr::proto::msg::_struct::body::ZyrpStructKeyExchangeSetupExtensionBody", 4,
                                   FixedLength::SKIP_LONGER) {}

void ZyrpStructKeyExchangeExtensionBody::_trace(bool sent) const {
    // The padding length is logged for a sent body only.
    if (sent) {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x]...[PAD(%u)]", getNextMessageBody(), getLength(),
                       _get_pad_length());
    } else {
        _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x]...", getNextMessageBody(), getLength());
    }
}

}  // namespace _zyr::proto::msg::_struct::body
