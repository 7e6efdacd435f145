#pragma once

#include <memory>

#include "engine/operations/chattr/node/ZyrnEndPointChangeAttribute.h"

namespace _zyr::node {

// Where a change-attributes with a session of its own enters.
class ZyrnChangeAttributeFactory {
public:
    ZyrnChangeAttributeFactory() = delete;

    // Connected, negotiated and validated; either set may be null, neither
    // is taken over.
    static std::unique_ptr<ZyrnEndPointChangeAttribute> build(const ZyrnInitiatorChangeAttributeProperties& properties,
                                                              ZyrnChangeAttributeListeners* listeners,
                                                              ZyrnChangeAttributeHandlers* handlers) {
        return ZyrnEndPointChangeAttribute::build(properties, listeners, handlers);
    }
};

}  // namespace _zyr::node
