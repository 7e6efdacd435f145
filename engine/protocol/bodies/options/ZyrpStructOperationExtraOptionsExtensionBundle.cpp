/*
 * Guards typed access to the current body: it vets the type before a body is requested, then
 * leaves creating and holding the record to that body.
 */
#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBundle.h"

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructOperationExtraOptionsExtensionBundle";
}

ZyrpStructOperationExtraOptionsExtensionBundle::ZyrpStructOperationExtraOptionsExtensionBundle()
    : ZyrpStructExtensionBodyBundle(CLAZZ) {}

void ZyrpStructOperationExtraOptionsExtensionBundle::setOperationType(uint8_t type) {
    // A body made for a refused type would stay behind without a record.
    if (!Body::isOperationType(type)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _building().setOperationType(type);
}

// The record getters go through here, so asking without a current body throws instead of following
// a null pointer.
const ZyrpStructOperationExtraOptionsExtensionBody& ZyrpStructOperationExtraOptionsExtensionBundle::_held() const {
    if (_current() == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_current();
}

}  // namespace _zyr::proto::msg::_struct::body
