#include "engine/tools-api/settings/ZyrTerminalProperties.h"

#include "engine/tools-api/_spi/ZyrSpiUtility.h"

namespace zyr::terminal {

namespace {
constexpr const char* CLAZZ = "zyr::terminal::ZyrTerminalProperties";
}

ZyrTerminalProperties* ZyrTerminalProperties::createInstance() {
    return _spi::ZyrSpiUtility::allocate<ZyrTerminalProperties>(CLAZZ);
}

ZyrTerminalProperties* ZyrTerminalProperties::createClone() const {
    return _spi::ZyrSpiUtility::allocate<ZyrTerminalProperties>(CLAZZ, *this);
}

}  // namespace zyr::terminal
