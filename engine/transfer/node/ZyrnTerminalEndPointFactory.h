#pragma once

#include <memory>

namespace _zyr::node {

class ZyrnConnectAbort;
class ZyrnTerminalEndPoint;
class ZyrnTerminalEndPointInitiatorProperties;
class ZyrnTerminalEndPointListeners;
class ZyrnTerminalEndPointHandlers;

// Where a requesting terminal enters: connected, negotiated and logged in.
class ZyrnTerminalEndPointFactory {
public:
    // As ZyrnTerminalEndPoint::createBuild; the sets may be null and are
    // borrowed, so they must outlive the terminal.
    static std::unique_ptr<ZyrnTerminalEndPoint> build(const ZyrnTerminalEndPointInitiatorProperties& properties,
                                                       ZyrnTerminalEndPointListeners* listeners,
                                                       ZyrnTerminalEndPointHandlers* handlers,
                                                       ZyrnConnectAbort* abort = nullptr);
};

}  // namespace _zyr::node
