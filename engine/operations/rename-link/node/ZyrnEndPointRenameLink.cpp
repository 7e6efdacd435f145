#include "engine/operations/rename-link/node/ZyrnEndPointRenameLink.h"

#include <utility>

#include "engine/operations/rename-link/session/VuriRenameLinkSessionNegotiationIntercepter.h"

namespace _zyr::node {

using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkWire;
using RenameLinkIntercepter = _zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter;

namespace {

std::unique_ptr<ZyrnRenameLinkEventListener> ownEvents(ZyrnRenameLinkListeners* listeners,
                                                       const ZyrnEndPointRenameLink::OperationHandler* handler,
                                                       bool initiator) {
    if (listeners != nullptr) return nullptr;
    const auto kind = handler != nullptr ? handler->getKind() : VuriRenameLinkKind::RENAME;
    return std::make_unique<ZyrnRenameLinkEventListener>(kind, initiator, nullptr, false);
}

}  // namespace

ZyrnEndPointRenameLink::ZyrnEndPointRenameLink(ZyrpSession* session, Intercepter* intercepter,
                                               std::unique_ptr<OperationHandler> handler,
                                               const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                                               ZyrnRenameLinkListeners* listeners)
    // The handler moves only inside the base, after its kind was read.
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents(listeners, handler.get(), true),
                                ownEvents(listeners, handler.get(), false)) {}

std::unique_ptr<ZyrnEndPointRenameLink> ZyrnEndPointRenameLink::build(
    Kind kind, const ZyrnInitiatorRenameLinkProperties& properties, ZyrnRenameLinkListeners* listeners,
    ZyrnRenameLinkHandlers* handlers) {
    auto* confirmation = handlers != nullptr ? handlers->getResponderConfirmationEventHandler() : nullptr;
    auto* output = listeners != nullptr ? listeners->getResponderOutputListener() : nullptr;
    return _connect(VuriRenameLinkWire::typeOf(kind), properties, listeners, handlers,
                    [kind, confirmation, output](_zyr::proto::ZyrpSessionProperties* sessionProperties,
                                                 const ZyrnInitiatorRenameLinkProperties& options,
                                                 ZyrnListeners::AuthenticationListener* authentication) {
                        auto handler = std::make_unique<OperationHandler>(kind, 0, sessionProperties, nullptr, nullptr,
                                                                          options, confirmation, output);
                        auto intercepter = std::make_unique<RenameLinkIntercepter>(sessionProperties, handler.get(),
                                                                                   options, authentication);
                        return std::pair<std::unique_ptr<OperationHandler>, std::unique_ptr<Intercepter>>(
                            std::move(handler), std::move(intercepter));
                    });
}

const char* ZyrnEndPointRenameLink::_applicationName() const {
    const bool rename = _handler() == nullptr || _handler()->getKind() == VuriRenameLinkKind::RENAME;
    return rename ? (_inSession ? "rename" : "zmv") : (_inSession ? "link" : "zln");
}

}  // namespace _zyr::node
