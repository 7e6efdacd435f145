#pragma once

#include <memory>

#include "engine/operations/remove/node/ZyrnEndPointRemove.h"

namespace _zyr::node {

class ZyrnInitiatorRemoveProperties;
class ZyrnRemoveHandlers;
class ZyrnRemoveListeners;

// Where a remove with a session of its own enters.
class ZyrnRemoveFactory {
public:
    ZyrnRemoveFactory() = delete;

    // Connected and negotiated; either set may be null, neither is taken
    // over.
    static std::unique_ptr<ZyrnEndPointRemove> build(const ZyrnInitiatorRemoveProperties& properties,
                                                     ZyrnRemoveListeners* listeners, ZyrnRemoveHandlers* handlers) {
        return ZyrnEndPointRemove::build(properties, listeners, handlers);
    }
};

}  // namespace _zyr::node
