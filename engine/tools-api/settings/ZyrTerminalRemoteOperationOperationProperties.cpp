#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::terminal {

ZyrTerminalOperationProperties* ZyrTerminalRemoteOperationOperationProperties::createClone() const {
    std::unique_ptr<ZyrTerminalRemoteOperationOperationProperties> clone(
        static_cast<ZyrTerminalRemoteOperationOperationProperties*>(ZyrTerminalOperationPropertiesOn::createClone()));
    if (_operation) clone->setOperationProperties(*_operation);
    return clone.release();
}

void ZyrTerminalRemoteOperationOperationProperties::setOperationProperties(
    const ZyrTerminalOperationProperties& properties) {
    _operation.reset(properties.createClone());
}

const ZyrTerminalOperationProperties& ZyrTerminalRemoteOperationOperationProperties::getOperationProperties() const {
    if (!_operation) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *_operation;
}

}  // namespace zyr::terminal
