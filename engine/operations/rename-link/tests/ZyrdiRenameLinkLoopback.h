#pragma once
// One rename or link over a client and a server session joined by the
// in-process loop-back: the requesting half on the client, the owning half
// on the server, as over a network. The caller holds a system object for
// both sides (zyrsesstest::BothSidesSystemScope).
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionNegotiationIntercepter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/node/ZyrnEndPointRenameLink.h"
#include "engine/operations/rename-link/node/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkSets.h"
#include "engine/operations/tests/VuriOperationLoopback.h"

namespace zyrrenamelinktest {

// What the requesting side is given besides its options; a null handler or
// listener is the engine's default (the console's question, the output
// log's lines).
struct LoopbackSides {
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler* confirmation = nullptr;
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener* output = nullptr;
    _zyr::node::ZyrnRenameLinkListeners* listeners = nullptr;
    // The owning side's settings, its document roots among them (null:
    // none).
    const _zyr::node::ZyrnResponderProperties* responder = nullptr;
    // How often the caller's thread looks whether both sides have ended.
    std::chrono::milliseconds poll{5};
    std::chrono::seconds limit{20};
    // Called with the owning and the requesting endpoint once both have
    // ended and their sessions are joined, before they are deleted.
    std::function<void(_zyr::node::ZyrnEndPointRenameLink& owning, _zyr::node::ZyrnEndPointRenameLink& requesting)>
        ended{};
};

// The rename's or link's handlers for the generic rig.
struct RenameLinkOperation {
    using Handler = _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
    using Intercepter = _zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter;
    using EndPoint = _zyr::node::ZyrnEndPointRenameLink;

    _zyr::driver::renamelink::VuriRenameLinkKind kind;
    const _zyr::node::ZyrnInitiatorRenameLinkProperties& options;
    const LoopbackSides& sides;

    uint8_t type() const { return _zyr::driver::renamelink::VuriRenameLinkWire::typeOf(kind); }
    std::unique_ptr<Handler> server(_zyr::proto::ZyrpSessionProperties* properties,
                                    const _zyr::node::ZyrnResponderProperties& responderProperties) const {
        return std::make_unique<Handler>(kind, 0, properties, nullptr, nullptr, responderProperties);
    }
    std::unique_ptr<Handler> client(_zyr::proto::ZyrpSessionProperties* properties) const {
        return std::make_unique<Handler>(kind, 0, properties, nullptr, nullptr, options, sides.confirmation,
                                         sides.output);
    }
};

// Runs one operation to its end in the server's working directory cwd and
// answers the requesting side's exit code; a failure to set the sessions up
// is thrown as std::runtime_error with its message.
inline uint16_t runOverLoopback(_zyr::driver::renamelink::VuriRenameLinkKind kind,
                                _zyr::node::ZyrnInitiatorRenameLinkProperties& options, const std::string& cwd,
                                const LoopbackSides& sides = {}) {
    RenameLinkOperation operation{kind, options, sides};
    zyroperationtest::LoopbackRun<_zyr::node::ZyrnEndPointRenameLink> run;
    run.responder = sides.responder;
    run.poll = sides.poll;
    run.limit = sides.limit;
    run.ended = sides.ended;
    return zyroperationtest::runOverLoopback(operation, options, cwd, sides.listeners, run);
}

using zyroperationtest::offerDefaults;

}  // namespace zyrrenamelinktest
