// The creation of the two sides' node event listeners.
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/node/ZyrnTransferInitiatorEventListener.h"
#include "engine/transfer/node/ZyrnTransferResponderEventListener.h"

namespace _zyr::node {

// The one virtual member of this class not defined inline in its header, so under the Itanium C++
// ABI its vtable is emitted with this source file.
ZyrnTransferInitiatorEventListener::~ZyrnTransferInitiatorEventListener() = default;

ZyrnTransferInitiatorEventListener* ZyrnTransferInitiatorEventListener::createInstance(
    bool ignoreSourceDirectoryWithoutRecursion, driver::transfer::initiator::ZyrdtiEventListener* caller,
    bool replaceDefault) {
    // The arguments go on to the constructor inherited from ZyrnTransferEventListener, in the same
    // order.
    return driver::transfer::allocateOrThrow("_zyr::node::ZyrnTransferInitiatorEventListener", __LINE__, [&] {
        return new ZyrnTransferInitiatorEventListener(ignoreSourceDirectoryWithoutRecursion, caller, replaceDefault);
    });
}

// Anchors the responder class's vtable here in the same way, as its event overrides are inline
// too.
ZyrnTransferResponderEventListener::~ZyrnTransferResponderEventListener() = default;

ZyrnTransferResponderEventListener* ZyrnTransferResponderEventListener::createInstance(
    bool ignoreSourceDirectoryWithoutRecursion, driver::transfer::responder::ZyrdtrEventListener* caller,
    bool replaceDefault) {
    // Same scheme as on the initiator side; only the type of the caller's listener and the class
    // name reported on failure differ.
    return driver::transfer::allocateOrThrow("_zyr::node::ZyrnTransferResponderEventListener", __LINE__, [&] {
        return new ZyrnTransferResponderEventListener(ignoreSourceDirectoryWithoutRecursion, caller, replaceDefault);
    });
}

}  // namespace _zyr::node
