#include "engine/transfer/node/ZyrnTerminalEndPointFactory.h"

#include "engine/transfer/node/ZyrnTerminalEndPoint.h"

namespace _zyr::node {

std::unique_ptr<ZyrnTerminalEndPoint> ZyrnTerminalEndPointFactory::build(
    const ZyrnTerminalEndPointInitiatorProperties& properties, ZyrnTerminalEndPointListeners* listeners,
    ZyrnTerminalEndPointHandlers* handlers, ZyrnConnectAbort* abort) {
    return ZyrnTerminalEndPoint::createBuild(properties, listeners, handlers, abort);
}

}  // namespace _zyr::node
