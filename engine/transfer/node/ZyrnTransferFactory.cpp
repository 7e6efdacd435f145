/*
 * Turns a transfer's option set into the point that will run it, and settles who owns the listener
 * and handler sets from then on. The loopback test comes first, and properties that are neither
 * loopback nor transfer end in an exception.
 */
#include "engine/transfer/node/ZyrnTransferFactory.h"

#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/node/ZyrnInPointTransfer.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"

namespace _zyr::node {

std::unique_ptr<ZyrnPoint> ZyrnTransferFactory::build(const ZyrnInitiatorTransferProperties& properties,
                                                      std::unique_ptr<ZyrnTransferListeners>& listeners,
                                                      std::unique_ptr<ZyrnTransferHandlers>& handlers,
                                                      _zyr::driver::VuriDocumentRoots* documentRoots,
                                                      const _zyr::proto::security::ZyrpAccessRights* user) {
    if (properties.isLoopback()) {
        // The parameters are references, so the move acts on the caller's own pointers; they are
        // not to be used after this call.
        return ZyrnInPointTransfer::buildAsLocalLoopback(properties, std::move(listeners), std::move(handlers),
                                                         documentRoots, user);
    }
    // get() only lends the sets, so the caller's pointers stay filled, unlike in the loopback
    // branch.
    if (properties.isTransfer()) return ZyrnEndPointTransfer::build(properties, listeners.get(), handlers.get());
    throw ZyrnException(CLAZZ_, __LINE__, "Unknown node type was specified.");
}

}  // namespace _zyr::node
