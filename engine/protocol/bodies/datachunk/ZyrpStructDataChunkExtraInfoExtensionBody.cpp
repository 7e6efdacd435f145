#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfoExtensionBody.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructDataChunkExtraInfoExtensionBody::_trace(bool) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x][%04x]", getNextMessageBody(), getLength());
}

}  // namespace _zyr::proto::msg::_struct::body
