#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"

#include "engine/tools-api/_spi/ZyrSpiUtility.h"

namespace zyr::terminal {

namespace {
constexpr const char* CLAZZ = "zyr::terminal::ZyrTerminalConnectProperties";
}

ZyrTerminalConnectProperties* ZyrTerminalConnectProperties::createInstance() {
    return _spi::ZyrSpiUtility::allocate<ZyrTerminalConnectProperties>(CLAZZ);
}

ZyrTerminalConnectProperties* ZyrTerminalConnectProperties::createClone() const {
    return _spi::ZyrSpiUtility::allocate<ZyrTerminalConnectProperties>(CLAZZ, *this);
}

}  // namespace zyr::terminal
