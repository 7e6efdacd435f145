#pragma once

#include <memory>

#include "engine/operations/ZyrnFileOperationEndPoint.h"
#include "engine/operations/remove/VuriRemoveLoader.h"
#include "engine/operations/remove/initiator/ZyrdrInitiator.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/operations/remove/node/ZyrnRemoveEventListener.h"
#include "engine/operations/remove/node/ZyrnRemoveSets.h"
#include "engine/operations/remove/responder/ZyrdrResponder.h"
#include "engine/operations/remove/session/VuriRemoveSessionDriver.h"
#include "engine/operations/remove/session/VuriRemoveSessionNegotiationIntercepter.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::node {

struct ZyrnRemoveOperation {
    using OperationHandler = _zyr::driver::remove::session::VuriRemoveSessionOperationHandler;
    using SessionDriver = _zyr::driver::remove::session::VuriRemoveSessionDriver;
    using NegotiationIntercepter = _zyr::driver::remove::session::VuriRemoveSessionNegotiationIntercepter;
    using Loader = _zyr::driver::remove::VuriRemoveLoader;
    using InitiatorHalf = _zyr::driver::remove::initiator::ZyrdrInitiator;
    using ResponderHalf = _zyr::driver::remove::responder::ZyrdrResponder;
    using EventListener = ZyrnRemoveEventListener;
    using Listeners = ZyrnRemoveListeners;
    using Handlers = ZyrnRemoveHandlers;
    using InitiatorProperties = ZyrnInitiatorRemoveProperties;

    static std::unique_ptr<EventListener> eventListener(const OperationHandler*, bool owningSide) {
        return std::make_unique<EventListener>(owningSide, nullptr, false);
    }
    static const char* applicationName(const OperationHandler*, bool inSession) { return inSession ? "remove" : "zrm"; }
};

// One remove.
class ZyrnEndPointRemove : public ZyrnFileOperationEndPoint<ZyrnEndPointRemove, ZyrnRemoveOperation> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointRemove";

    using ZyrnFileOperationEndPoint::ZyrnFileOperationEndPoint;

    // A remove with a session of its own: connected, negotiated and the
    // operation validated. Either set may be null; neither is taken over,
    // both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointRemove> build(const ZyrnInitiatorRemoveProperties& properties,
                                                     ZyrnRemoveListeners* listeners, ZyrnRemoveHandlers* handlers);
};

}  // namespace _zyr::node
