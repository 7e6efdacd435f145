#include "engine/tools-api/ZyrTerminalTransferOperationProperties.h"

#include "engine/tools-api/_spi/ZyrSpiUtility.h"

namespace zyr::terminal {

namespace {
constexpr const char* CLAZZ = "zyr::terminal::ZyrTerminalTransferOperationProperties";
}

ZyrTerminalTransferOperationProperties* ZyrTerminalTransferOperationProperties::createInstance() {
    return _spi::ZyrSpiUtility::allocate<ZyrTerminalTransferOperationProperties>(CLAZZ);
}

ZyrTerminalTransferOperationProperties* ZyrTerminalTransferOperationProperties::createClone() const {
    auto* clone = _spi::ZyrSpiUtility::allocate<ZyrTerminalTransferOperationProperties>(CLAZZ);
    clone->_store = _store;
    return clone;
}

}  // namespace zyr::terminal
