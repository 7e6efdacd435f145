#pragma once

#include <memory>

#include "engine/operations/working-directory/node/ZyrnEndPointPrintWorkingDirectory.h"

namespace _zyr::node {

// Where a working-directory printing with a session of its own enters.
class ZyrnPrintWorkingDirectoryFactory {
public:
    ZyrnPrintWorkingDirectoryFactory() = delete;

    // Connected, negotiated and validated; either set may be null, neither
    // is taken over.
    static std::unique_ptr<ZyrnEndPointPrintWorkingDirectory> build(
        const ZyrnInitiatorPrintWorkingDirectoryProperties& properties, ZyrnPrintWorkingDirectoryListeners* listeners,
        ZyrnPrintWorkingDirectoryHandlers* handlers) {
        return ZyrnEndPointPrintWorkingDirectory::build(properties, listeners, handlers);
    }
};

}  // namespace _zyr::node
