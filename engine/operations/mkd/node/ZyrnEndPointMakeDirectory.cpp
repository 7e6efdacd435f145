#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectory.h"

#include <utility>

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionNegotiationIntercepter.h"

namespace _zyr::node {

using Self = ZyrnEndPointMakeDirectory;
using MakeDirectoryIntercepter = _zyr::driver::mkd::session::VuriMakeDirectorySessionNegotiationIntercepter;

namespace {

std::unique_ptr<ZyrnMakeDirectoryEventListener> ownEvents(ZyrnMakeDirectoryListeners* listeners, bool initiator) {
    if (listeners != nullptr) return nullptr;
    return std::make_unique<ZyrnMakeDirectoryEventListener>(initiator, nullptr, false);
}

}  // namespace

Self::ZyrnEndPointMakeDirectory(ZyrpSession* session, Intercepter* intercepter,
                                std::unique_ptr<OperationHandler> handler, const ZyrnProperties& properties,
                                bool acceptingSide, bool inSession, ZyrnMakeDirectoryListeners* listeners)
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents(listeners, true), ownEvents(listeners, false)) {}

std::unique_ptr<Self> Self::build(const ZyrnInitiatorMakeDirectoryProperties& properties,
                                  ZyrnMakeDirectoryListeners* listeners, ZyrnMakeDirectoryHandlers* handlers) {
    auto* output = listeners != nullptr ? listeners->getResponderOutputListener() : nullptr;
    return _connect(_zyr::driver::mkd::VuriMakeDirectoryWire::TYPE_, properties, listeners, handlers,
                    [output](_zyr::proto::ZyrpSessionProperties* sessionProperties,
                             const ZyrnInitiatorMakeDirectoryProperties& options,
                             ZyrnListeners::AuthenticationListener* authentication) {
                        auto handler =
                            std::make_unique<OperationHandler>(0, sessionProperties, nullptr, nullptr, options, output);
                        auto intercepter = std::make_unique<MakeDirectoryIntercepter>(sessionProperties, handler.get(),
                                                                                      options, authentication);
                        return std::pair<std::unique_ptr<OperationHandler>, std::unique_ptr<Intercepter>>(
                            std::move(handler), std::move(intercepter));
                    });
}

}  // namespace _zyr::node
