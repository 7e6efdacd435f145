#include "engine/tools-api/settings/ZyrTerminalOperationProperties.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::terminal {

_prop::ZyrOperationProperties& ZyrTerminalOperationProperties::_checked() const {
    if (_store == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *_store;
}

}  // namespace zyr::terminal
