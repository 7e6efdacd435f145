#pragma once

#include <memory>

#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectory.h"

namespace _zyr::node {

class ZyrnInitiatorMakeDirectoryProperties;
class ZyrnMakeDirectoryHandlers;
class ZyrnMakeDirectoryListeners;

// Where a make-directory with a session of its own enters.
class ZyrnMakeDirectoryFactory {
public:
    ZyrnMakeDirectoryFactory() = delete;

    // Connected, negotiated and validated; either set may be null, neither
    // is taken over.
    static std::unique_ptr<ZyrnEndPointMakeDirectory> build(const ZyrnInitiatorMakeDirectoryProperties& properties,
                                                            ZyrnMakeDirectoryListeners* listeners,
                                                            ZyrnMakeDirectoryHandlers* handlers) {
        return ZyrnEndPointMakeDirectory::build(properties, listeners, handlers);
    }
};

}  // namespace _zyr::node
