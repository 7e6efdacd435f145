#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorListRawProperties;
}

namespace _zyr::driver::listraw::session {

class VuriListRawSessionOperationHandler;

// The handshake hook of a session that exists for one raw listing: the
// messages that carry the operation's parameters go to the operation
// handler (the base), and after the peer's WELCOME the features a listing
// can do without are given up so that an older server is offered a
// version it knows. User-name protection and application isolation are
// never given up: the HELLO keeps a version that needs them.
class VuriListRawSessionNegotiationIntercepter : public _zyr::driver::_session::VuriParameterForwardingIntercepter {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::session::VuriListRawSessionNegotiationIntercepter";

    // The handler is borrowed.
    VuriListRawSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                             VuriListRawSessionOperationHandler* handler,
                                             const _zyr::node::ZyrnInitiatorListRawProperties& nodeProperties,
                                             AuthenticationListener* listener);
    VuriListRawSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                             VuriListRawSessionOperationHandler* handler,
                                             const _zyr::node::ZyrnResponderProperties& responderProperties);

    // The features given up after the peer's WELCOME.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;

private:
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::listraw::session
