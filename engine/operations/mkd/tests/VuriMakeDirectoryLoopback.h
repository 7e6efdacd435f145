#pragma once
// One make-directory over a client and a server session joined by the
// in-process loop-back. The caller holds a system object for both sides
// (zyrsesstest::BothSidesSystemScope).
#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectory.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectorySets.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionNegotiationIntercepter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/operations/tests/VuriOperationLoopback.h"

namespace zyrmkdtest {

// The make-directory's handlers for the generic rig; a null output
// listener is the output log.
struct MakeDirectoryOperation {
    using Handler = _zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler;
    using Intercepter = _zyr::driver::mkd::session::VuriMakeDirectorySessionNegotiationIntercepter;
    using EndPoint = _zyr::node::ZyrnEndPointMakeDirectory;

    const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& options;
    _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener* output = nullptr;

    uint8_t type() const { return _zyr::driver::mkd::VuriMakeDirectoryWire::TYPE_; }
    std::unique_ptr<Handler> server(_zyr::proto::ZyrpSessionProperties* properties,
                                    const _zyr::node::ZyrnResponderProperties& responderProperties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, responderProperties);
    }
    std::unique_ptr<Handler> client(_zyr::proto::ZyrpSessionProperties* properties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, options, output);
    }
};

inline uint16_t runOverLoopback(_zyr::node::ZyrnInitiatorMakeDirectoryProperties& options, const std::string& cwd,
                                _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener* output,
                                _zyr::node::ZyrnMakeDirectoryListeners* listeners = nullptr,
                                const zyroperationtest::LoopbackRun<_zyr::node::ZyrnEndPointMakeDirectory>& run = {}) {
    MakeDirectoryOperation operation{options, output};
    return zyroperationtest::runOverLoopback(operation, options, cwd, listeners, run);
}

}  // namespace zyrmkdtest
