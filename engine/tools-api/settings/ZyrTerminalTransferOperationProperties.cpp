#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::terminal {

ZyrTerminalOperationProperties* ZyrTerminalTransferOperationProperties::createClone() const {
    auto* clone = static_cast<ZyrTerminalTransferOperationProperties*>(ZyrTerminalOperationPropertiesOn::createClone());
    clone->_parser = _parser;
    return clone;
}

void ZyrTerminalTransferOperationProperties::setResuming(bool resuming, output::parser::ZyrTransferOutputParser* parser,
                                                         bool integrityCheckOnResume) {
    if (resuming != (parser != nullptr)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    _store.setResuming(resuming, "", integrityCheckOnResume);
    _parser = parser;
}

}  // namespace zyr::terminal
