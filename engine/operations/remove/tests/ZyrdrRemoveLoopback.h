#pragma once
// One remove over a client and a server session joined by the in-process
// loop-back. The caller holds a system object for both sides
// (zyrsesstest::BothSidesSystemScope).
#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/operations/remove/interaction/ZyrdrRemoveConfirmation.h"
#include "engine/operations/remove/node/ZyrnEndPointRemove.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/operations/remove/node/ZyrnRemoveSets.h"
#include "engine/operations/remove/session/VuriRemoveSessionNegotiationIntercepter.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "engine/operations/tests/VuriOperationLoopback.h"

namespace zyrremovetest {

// The remove's handlers for the generic rig; a null output listener is the
// output log, a null confirmation handler the terminal.
struct RemoveOperation {
    using Handler = _zyr::driver::remove::session::VuriRemoveSessionOperationHandler;
    using Intercepter = _zyr::driver::remove::session::VuriRemoveSessionNegotiationIntercepter;
    using EndPoint = _zyr::node::ZyrnEndPointRemove;

    const _zyr::node::ZyrnInitiatorRemoveProperties& options;
    _zyr::driver::remove::responder::ZyrdrRemoveOutputListener* output = nullptr;
    Handler::Confirmation* confirmation = nullptr;

    uint8_t type() const { return _zyr::driver::remove::VuriRemoveWire::TYPE_; }
    std::unique_ptr<Handler> server(_zyr::proto::ZyrpSessionProperties* properties,
                                    const _zyr::node::ZyrnResponderProperties& responderProperties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, responderProperties);
    }
    std::unique_ptr<Handler> client(_zyr::proto::ZyrpSessionProperties* properties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, options, confirmation, output);
    }
};

inline uint16_t runOverLoopback(_zyr::node::ZyrnInitiatorRemoveProperties& options, const std::string& cwd,
                                _zyr::driver::remove::responder::ZyrdrRemoveOutputListener* output,
                                _zyr::node::ZyrnRemoveListeners* listeners = nullptr,
                                RemoveOperation::Handler::Confirmation* confirmation = nullptr,
                                const zyroperationtest::LoopbackRun<_zyr::node::ZyrnEndPointRemove>& run = {}) {
    RemoveOperation operation{options, output, confirmation};
    return zyroperationtest::runOverLoopback(operation, options, cwd, listeners, run);
}

}  // namespace zyrremovetest
