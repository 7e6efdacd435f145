#pragma once

#include <memory>

#include "engine/operations/remote-transfer/node/ZyrnEndPointRemoteOperation.h"

namespace _zyr::node {

// Where a remote-initiated transfer with a session of its own enters.
class ZyrnRemoteOperationFactory {
public:
    ZyrnRemoteOperationFactory() = delete;

    // Connected, negotiated and validated; either set may be null, neither
    // is taken over.
    static std::unique_ptr<ZyrnEndPointRemoteOperation> build(const ZyrnInitiatorRemoteOperationProperties& properties,
                                                              ZyrnRemoteOperationListeners* listeners,
                                                              ZyrnRemoteOperationHandlers* handlers) {
        return ZyrnEndPointRemoteOperation::build(properties, listeners, handlers);
    }
};

}  // namespace _zyr::node
