#pragma once

#include <memory>

#include "engine/operations/ZyrnFileOperationSets.h"
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"
#include "engine/operations/remove/node/ZyrnRemoveEventListener.h"
#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"

namespace _zyr::node {

// The questions a remove asks the user: whether an entry may go, besides
// the connection's.
class ZyrnRemoveHandlers
    : public ZyrnFileOperationHandlers<_zyr::driver::remove::interaction::ZyrdrRemoveConfirmationEventHandler> {
public:
    using ZyrnFileOperationHandlers::ZyrnFileOperationHandlers;
};

// Who hears of a remove; the caller's event listeners may be null.
class ZyrnRemoveListeners
    : public ZyrnFileOperationListeners<ZyrnRemoveEventListener,
                                        _zyr::driver::remove::responder::ZyrdrRemoveOutputListener> {
public:
    using EventListener = _zyr::driver::remove::VuriRemoveEventListener;

    ZyrnRemoveListeners(EventListener* initiatorEvents, EventListener* responderEvents, OutputListener* output,
                        const ZyrnListeners& connection)
        : ZyrnFileOperationListeners(std::make_unique<ZyrnRemoveEventListener>(true, initiatorEvents, false),
                                     std::make_unique<ZyrnRemoveEventListener>(false, responderEvents, false), output,
                                     connection) {}
};

}  // namespace _zyr::node
