#include "engine/operations/chattr/node/ZyrnEndPointChangeAttribute.h"

#include <utility>

#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"

namespace _zyr::node {

using ChangeAttributeIntercepter = _zyr::driver::chattr::session::VuriChangeAttributeSessionNegotiationIntercepter;

namespace {

std::unique_ptr<ZyrnChangeAttributeEventListener> ownEvents(ZyrnChangeAttributeListeners* listeners, bool initiator) {
    if (listeners != nullptr) return nullptr;
    return std::make_unique<ZyrnChangeAttributeEventListener>(initiator, nullptr, false);
}

}  // namespace

ZyrnEndPointChangeAttribute::ZyrnEndPointChangeAttribute(ZyrpSession* session, Intercepter* intercepter,
                                                         std::unique_ptr<OperationHandler> handler,
                                                         const ZyrnProperties& properties, bool acceptingSide,
                                                         bool inSession, ZyrnChangeAttributeListeners* listeners)
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents(listeners, true), ownEvents(listeners, false)) {}

std::unique_ptr<ZyrnEndPointChangeAttribute> ZyrnEndPointChangeAttribute::build(
    const ZyrnInitiatorChangeAttributeProperties& properties, ZyrnChangeAttributeListeners* listeners,
    ZyrnChangeAttributeHandlers* handlers) {
    return _connectWithOutput<ChangeAttributeIntercepter>(_zyr::driver::chattr::VuriChangeAttributeWire::TYPE_,
                                                          properties, listeners, handlers);
}

const char* ZyrnEndPointChangeAttribute::_applicationName() const {
    if (_inSession) return "chattr";
    const OperationHandler* handler = _handler();
    return handler != nullptr && (handler->willModifyOwner() || handler->willModifyGroup()) ? "zchown" : "zchmod";
}

}  // namespace _zyr::node
