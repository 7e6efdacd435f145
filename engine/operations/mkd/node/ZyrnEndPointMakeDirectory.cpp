/*
 * Sets up the end point of a make-directory on the general file-operation end point, adding what
 * is particular to it: the operation's type, its negotiation intercepter and its default event
 * listeners.
 */
#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectory.h"

#include <utility>

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionNegotiationIntercepter.h"

namespace _zyr::node {

using MakeDirectoryIntercepter = _zyr::driver::mkd::session::VuriMakeDirectorySessionNegotiationIntercepter;

namespace {

// With listeners from the caller this returns null for both sides, so no defaults are made beside
// them. Without, the constructor gets two, one for the initiator and one for the other side.
std::unique_ptr<ZyrnMakeDirectoryEventListener> ownEvents(ZyrnMakeDirectoryListeners* listeners, bool initiator) {
    if (listeners != nullptr) return nullptr;
    return std::make_unique<ZyrnMakeDirectoryEventListener>(initiator, nullptr, false);
}

}  // namespace

ZyrnEndPointMakeDirectory::ZyrnEndPointMakeDirectory(ZyrpSession* session, Intercepter* intercepter,
                                                     std::unique_ptr<OperationHandler> handler,
                                                     const ZyrnProperties& properties, bool acceptingSide,
                                                     bool inSession, ZyrnMakeDirectoryListeners* listeners)
    : ZyrnFileOperationEndPoint(CLAZZ_, session, intercepter, std::move(handler), properties, acceptingSide, inSession,
                                listeners, ownEvents(listeners, true), ownEvents(listeners, false)) {}

// The type and the intercepter must belong to the same operation, as the shared connecting code is
// given the one as a value and the other as a template argument.
std::unique_ptr<ZyrnEndPointMakeDirectory> ZyrnEndPointMakeDirectory::build(
    const ZyrnInitiatorMakeDirectoryProperties& properties, ZyrnMakeDirectoryListeners* listeners,
    ZyrnMakeDirectoryHandlers* handlers) {
    return _connectWithOutput<MakeDirectoryIntercepter>(_zyr::driver::mkd::VuriMakeDirectoryWire::TYPE_, properties,
                                                        listeners, handlers);
}

}  // namespace _zyr::node
