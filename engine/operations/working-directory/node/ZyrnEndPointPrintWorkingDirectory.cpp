#include "engine/operations/working-directory/node/ZyrnEndPointPrintWorkingDirectory.h"

#include <utility>

#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionNegotiationIntercepter.h"

namespace _zyr::node {

using PrintIntercepter = _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionNegotiationIntercepter;

namespace {

std::unique_ptr<ZyrnPrintWorkingDirectoryEventListener> ownEvents(ZyrnPrintWorkingDirectoryListeners* listeners,
                                                                  bool acceptingSide) {
    if (listeners != nullptr) return nullptr;
    return std::make_unique<ZyrnPrintWorkingDirectoryEventListener>(acceptingSide, nullptr, false);
}

}  // namespace

ZyrnEndPointPrintWorkingDirectory::ZyrnEndPointPrintWorkingDirectory(ZyrpSession* session, Intercepter* intercepter,
                                                                     std::unique_ptr<OperationHandler> handler,
                                                                     const ZyrnProperties& properties,
                                                                     bool acceptingSide, bool inSession,
                                                                     ZyrnPrintWorkingDirectoryListeners* listeners)
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents(listeners, true), ownEvents(listeners, false)) {}

std::unique_ptr<ZyrnEndPointPrintWorkingDirectory> ZyrnEndPointPrintWorkingDirectory::build(
    const ZyrnInitiatorPrintWorkingDirectoryProperties& properties, ZyrnPrintWorkingDirectoryListeners* listeners,
    ZyrnPrintWorkingDirectoryHandlers* handlers) {
    auto* output = listeners != nullptr ? listeners->getResponderOutputListener() : nullptr;
    return _connect(_zyr::driver::pwd::VuriPrintWorkingDirectoryWire::TYPE_, properties, listeners, handlers,
                    [output](_zyr::proto::ZyrpSessionProperties* sessionProperties,
                             const ZyrnInitiatorPrintWorkingDirectoryProperties& options,
                             ZyrnListeners::AuthenticationListener* authentication) {
                        auto handler =
                            std::make_unique<OperationHandler>(0, sessionProperties, nullptr, nullptr, options, output);
                        auto intercepter = std::make_unique<PrintIntercepter>(sessionProperties, handler.get(), options,
                                                                              authentication);
                        return std::pair<std::unique_ptr<OperationHandler>, std::unique_ptr<Intercepter>>(
                            std::move(handler), std::move(intercepter));
                    });
}

}  // namespace _zyr::node
