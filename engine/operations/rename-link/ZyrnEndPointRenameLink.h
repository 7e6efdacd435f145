#pragma once

#include <memory>

#include "engine/operations/ZyrnFileOperationEndPoint.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/VuriRenameLinkLoader.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionNegotiationIntercepter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/ZyrdiRenameLinkInitiator.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkResponder.h"
#include "engine/operations/rename-link/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/operations/rename-link/ZyrnRenameLinkEventListener.h"
#include "engine/operations/rename-link/ZyrnRenameLinkSets.h"

namespace _zyr::node {

struct ZyrnRenameLinkOperation {
    using OperationHandler = _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
    using SessionDriver = _zyr::driver::renamelink::session::VuriRenameLinkSessionManager;
    using NegotiationIntercepter = _zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter;
    using Loader = _zyr::driver::renamelink::VuriRenameLinkLoader;
    using InitiatorHalf = _zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator;
    using ResponderHalf = _zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder;
    using EventListener = ZyrnRenameLinkEventListener;
    using Listeners = ZyrnRenameLinkListeners;
    using Handlers = ZyrnRenameLinkHandlers;
    using InitiatorProperties = ZyrnInitiatorRenameLinkProperties;

    static std::unique_ptr<EventListener> eventListener(const OperationHandler* handler, bool owningSide);
    static const char* applicationName(const OperationHandler* handler, bool inSession);
};

// One rename or link.
class ZyrnEndPointRenameLink : public ZyrnFileOperationEndPoint<ZyrnEndPointRenameLink, ZyrnRenameLinkOperation> {
public:
    using Kind = _zyr::driver::renamelink::VuriRenameLinkKind;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointRenameLink";

    using ZyrnFileOperationEndPoint::ZyrnFileOperationEndPoint;

    // A rename or link with a session of its own: connected, negotiated and
    // the operation validated. Either set may be null; neither is taken
    // over, both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointRenameLink> build(Kind kind, const ZyrnInitiatorRenameLinkProperties& properties,
                                                         ZyrnRenameLinkListeners* listeners,
                                                         ZyrnRenameLinkHandlers* handlers);
};

}  // namespace _zyr::node
