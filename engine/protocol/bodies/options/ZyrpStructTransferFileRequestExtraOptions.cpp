#include "engine/protocol/bodies/options/ZyrpStructTransferFileRequestExtraOptions.h"

#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructTransferFileRequestExtraOptions::ZyrpStructTransferFileRequestExtraOptions()
    : ZyrpStructFixedRecord("_zyr::proto::msg::_struct::body::ZyrpStructTransferFileRequestExtraOptions", LENGTH_) {}

void ZyrpStructTransferFileRequestExtraOptions::_put(uint8_t* bytes) const {
    putU16(bytes, _flags.get());
}

void ZyrpStructTransferFileRequestExtraOptions::_take(const uint8_t* bytes) {
    _flags.assign(getU16(bytes));
}

void ZyrpStructTransferFileRequestExtraOptions::_trace(bool received) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, received ? "[%04x]..." : "[%04x]", _flags.get());
}

}  // namespace _zyr::proto::msg::_struct::body
