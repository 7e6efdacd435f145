#pragma once

#include <memory>

#include "engine/operations/ZyrnFileOperationSets.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkInteraction.h"
#include "engine/operations/rename-link/ZyrnRenameLinkEventListener.h"

namespace _zyr::node {

// The questions a rename or link asks the user: whether an existing target
// may be replaced, besides the connection's.
class ZyrnRenameLinkHandlers
    : public ZyrnFileOperationHandlers<_zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler> {
public:
    using ZyrnFileOperationHandlers::ZyrnFileOperationHandlers;
};

// Who hears of a rename or link; the caller's event listeners may be null.
class ZyrnRenameLinkListeners
    : public ZyrnFileOperationListeners<ZyrnRenameLinkEventListener,
                                        _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener> {
public:
    using EventListener = _zyr::driver::renamelink::VuriRenameLinkEventListener;

    ZyrnRenameLinkListeners(_zyr::driver::renamelink::VuriRenameLinkKind kind, EventListener* initiatorEvents,
                            EventListener* responderEvents, OutputListener* output, const ZyrnListeners& connection)
        : ZyrnFileOperationListeners(std::make_unique<ZyrnRenameLinkEventListener>(kind, true, initiatorEvents, false),
                                     std::make_unique<ZyrnRenameLinkEventListener>(kind, false, responderEvents, false),
                                     output, connection) {}
};

}  // namespace _zyr::node
