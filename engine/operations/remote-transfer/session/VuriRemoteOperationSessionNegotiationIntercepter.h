#pragma once

#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorRemoteOperationProperties;
}

namespace _zyr::driver::rop::session {

class VuriRemoteOperationSessionOperationHandler;

// The handshake hook of a session that exists for one remote-initiated
// transfer: the messages that carry the operation's parameters go to the
// operation handler.
class VuriRemoteOperationSessionNegotiationIntercepter
    : public _zyr::driver::_session::VuriParameterForwardingIntercepter {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::rop::session::VuriRemoteOperationSessionNegotiationIntercepter";

    // The handler is borrowed.
    VuriRemoteOperationSessionNegotiationIntercepter(
        ZyrpSessionProperties* properties, VuriRemoteOperationSessionOperationHandler* handler,
        const _zyr::node::ZyrnInitiatorRemoteOperationProperties& nodeProperties, AuthenticationListener* listener);
    VuriRemoteOperationSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                     VuriRemoteOperationSessionOperationHandler* handler,
                                                     const _zyr::node::ZyrnResponderProperties& responderProperties);
};

}  // namespace _zyr::driver::rop::session
