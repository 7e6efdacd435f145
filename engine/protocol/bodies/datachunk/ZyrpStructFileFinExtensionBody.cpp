/*
 * Traces a file fin body; both directions share one argument list, and only the sent format shows
 * the pad length.
 */
#include "engine/protocol/bodies/datachunk/ZyrpStructFileFinExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructFileFinExtensionBody::_trace(bool sent) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, sent ? "[%02x][%04x]...[PAD(%u)]" : "[%02x][%04x]...", getNextMessageBody(),
                   getLength(), _get_pad_length());
}

}  // namespace _zyr::proto::msg::_struct::body
