#include "engine/tools-api/settings/ZyrRemoteOperationCommandProperties.h"

#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::command {

ZyrCommandProperties* ZyrRemoteOperationCommandProperties::createClone() const {
    std::unique_ptr<ZyrRemoteOperationCommandProperties> clone(
        static_cast<ZyrRemoteOperationCommandProperties*>(ZyrCommandPropertiesOn::createClone()));
    if (_command) clone->setCommandProperties(*_command);
    return clone.release();
}

void ZyrRemoteOperationCommandProperties::setCommandProperties(const ZyrCommandProperties& properties) {
    _command.reset(properties.createClone());
}

const ZyrCommandProperties& ZyrRemoteOperationCommandProperties::getCommandProperties() const {
    if (!_command) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *_command;
}

}  // namespace zyr::command
