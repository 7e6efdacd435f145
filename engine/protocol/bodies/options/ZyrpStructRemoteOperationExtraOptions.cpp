/*
 * Passes the fixed-record base its log name and its length of 4 bytes, and traces the application
 * type, the one byte that carries a value.
 */
#include "engine/protocol/bodies/options/ZyrpStructRemoteOperationExtraOptions.h"

#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

ZyrpStructRemoteOperationExtraOptions::ZyrpStructRemoteOperationExtraOptions()
    : ZyrpStructFixedRecord("_zyr::proto::msg::_struct::body::ZyrpStructRemoteOperationExtraOptions", LENGTH_) {}

void ZyrpStructRemoteOperationExtraOptions::_trace(bool) const {
    _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x]", _appType);
}

}  // namespace _zyr::proto::msg::_struct::body
