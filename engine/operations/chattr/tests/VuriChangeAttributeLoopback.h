#pragma once
// One change-attributes over a client and a server session joined by the
// in-process loop-back. The caller holds a system object for both sides
// (zyrsesstest::BothSidesSystemScope).
#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/node/ZyrnChangeAttributeSets.h"
#include "engine/operations/chattr/node/ZyrnEndPointChangeAttribute.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/operations/tests/VuriOperationLoopback.h"

namespace zyrchattrtest {

// The change-attributes' handlers for the generic rig; a null output
// listener is the output log.
struct ChangeAttributeOperation {
    using Handler = _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;
    using Intercepter = _zyr::driver::chattr::session::VuriChangeAttributeSessionNegotiationIntercepter;
    using EndPoint = _zyr::node::ZyrnEndPointChangeAttribute;

    const _zyr::node::ZyrnInitiatorChangeAttributeProperties& options;
    _zyr::driver::chattr::interaction::ZyrdrChangeAttributeOutputListener* output = nullptr;

    uint8_t type() const { return _zyr::driver::chattr::VuriChangeAttributeWire::TYPE_; }
    std::unique_ptr<Handler> server(_zyr::proto::ZyrpSessionProperties* properties,
                                    const _zyr::node::ZyrnResponderProperties& responderProperties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, responderProperties);
    }
    std::unique_ptr<Handler> client(_zyr::proto::ZyrpSessionProperties* properties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, options, output);
    }
};

inline uint16_t runOverLoopback(
    _zyr::node::ZyrnInitiatorChangeAttributeProperties& options, const std::string& cwd,
    _zyr::driver::chattr::interaction::ZyrdrChangeAttributeOutputListener* output,
    _zyr::node::ZyrnChangeAttributeListeners* listeners = nullptr,
    const zyroperationtest::LoopbackRun<_zyr::node::ZyrnEndPointChangeAttribute>& run = {}) {
    ChangeAttributeOperation operation{options, output};
    return zyroperationtest::runOverLoopback(operation, options, cwd, listeners, run);
}

}  // namespace zyrchattrtest
