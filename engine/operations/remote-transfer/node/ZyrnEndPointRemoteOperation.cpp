#include "engine/operations/remote-transfer/node/ZyrnEndPointRemoteOperation.h"

#include <utility>

#include "engine/operations/remote-transfer/VuriRemoteOperationWire.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionNegotiationIntercepter.h"

namespace _zyr::node {

using RemoteOperationIntercepter = _zyr::driver::rop::session::VuriRemoteOperationSessionNegotiationIntercepter;

namespace {

std::unique_ptr<ZyrnRemoteOperationEventListener> ownEvents(ZyrnRemoteOperationListeners* listeners, bool initiator) {
    if (listeners != nullptr) return nullptr;
    return std::make_unique<ZyrnRemoteOperationEventListener>(initiator, nullptr, false);
}

}  // namespace

ZyrnEndPointRemoteOperation::ZyrnEndPointRemoteOperation(ZyrpSession* session, Intercepter* intercepter,
                                                         std::unique_ptr<OperationHandler> handler,
                                                         const ZyrnProperties& properties, bool acceptingSide,
                                                         bool inSession, ZyrnRemoteOperationListeners* listeners)
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents(listeners, true), ownEvents(listeners, false)) {}

std::unique_ptr<ZyrnEndPointRemoteOperation> ZyrnEndPointRemoteOperation::build(
    const ZyrnInitiatorRemoteOperationProperties& properties, ZyrnRemoteOperationListeners* listeners,
    ZyrnRemoteOperationHandlers* handlers) {
    return _connect(
        _zyr::driver::rop::VuriRemoteOperationWire::TYPE_, properties, listeners, handlers,
        [](_zyr::proto::ZyrpSessionProperties* sessionProperties, const ZyrnInitiatorRemoteOperationProperties& options,
           ZyrnListeners::AuthenticationListener* authentication) {
            auto handler = std::make_unique<OperationHandler>(0, sessionProperties, nullptr, nullptr, options);
            auto intercepter =
                std::make_unique<RemoteOperationIntercepter>(sessionProperties, handler.get(), options, authentication);
            return std::pair<std::unique_ptr<OperationHandler>, std::unique_ptr<Intercepter>>(std::move(handler),
                                                                                              std::move(intercepter));
        });
}

}  // namespace _zyr::node
