#include "engine/operations/raw-listing/node/ZyrnEndPointListRaw.h"

#include <utility>

#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionNegotiationIntercepter.h"

namespace _zyr::node {

using ListRawIntercepter = _zyr::driver::listraw::session::VuriListRawSessionNegotiationIntercepter;

namespace {

// The side's own node-level listener when the caller gave no listener set.
template <class Events>
std::unique_ptr<Events> ownEvents(ZyrnListRawListeners* listeners) {
    return listeners != nullptr ? nullptr : Events::createInstance(nullptr, false);
}

}  // namespace

ZyrnEndPointListRaw::ZyrnEndPointListRaw(ZyrpSession* session, Intercepter* intercepter,
                                         std::unique_ptr<OperationHandler> handler, const ZyrnProperties& properties,
                                         bool acceptingSide, bool inSession, ZyrnListRawListeners* listeners)
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents<ZyrnListRawInitiatorEventListener>(listeners),
                                ownEvents<ZyrnListRawResponderEventListener>(listeners)) {}

std::unique_ptr<ZyrnEndPointListRaw> ZyrnEndPointListRaw::build(const ZyrnInitiatorListRawProperties& properties,
                                                                ZyrnListRawListeners* listeners,
                                                                ZyrnListRawHandlers* handlers) {
    return _connectWithOutput<ListRawIntercepter>(_zyr::driver::listraw::VuriListRawWire::TYPE_, properties, listeners,
                                                  handlers);
}

}  // namespace _zyr::node
