#include "engine/operations/remove/node/ZyrnEndPointRemove.h"

#include "engine/operations/remove/VuriRemoveWire.h"

namespace _zyr::node {

using Self = ZyrnEndPointRemove;

std::unique_ptr<Self> Self::build(const ZyrnInitiatorRemoveProperties& properties, ZyrnRemoveListeners* listeners,
                                  ZyrnRemoveHandlers* handlers) {
    return _connect(
        _zyr::driver::remove::VuriRemoveWire::TYPE_, properties, listeners, handlers,
        [&](_zyr::proto::ZyrpSessionProperties* sessionProperties, const ZyrnInitiatorRemoveProperties& options) {
            return std::make_unique<OperationHandler>(
                0, sessionProperties, nullptr, nullptr, options,
                handlers != nullptr ? handlers->getResponderConfirmationEventHandler() : nullptr,
                listeners != nullptr ? listeners->getResponderOutputListener() : nullptr);
        });
}

}  // namespace _zyr::node
