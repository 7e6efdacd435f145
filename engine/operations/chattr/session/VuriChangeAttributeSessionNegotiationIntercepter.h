#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorChangeAttributeProperties;
}

namespace _zyr::driver::chattr::session {

class VuriChangeAttributeSessionOperationHandler;

// The handshake hook of a session that exists for one change-attributes:
// the messages that carry the operation's parameters go to the operation
// handler (the base), and after the peer's WELCOME the features a
// change-attributes can do without are given up so that an older server is
// offered a version it knows. User-name protection and application
// isolation are never given up here: the HELLO keeps a version that needs
// them.
class VuriChangeAttributeSessionNegotiationIntercepter
    : public _zyr::driver::_session::VuriParameterForwardingIntercepter {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::chattr::session::VuriChangeAttributeSessionNegotiationIntercepter";

    // The handler is borrowed.
    VuriChangeAttributeSessionNegotiationIntercepter(
        ZyrpSessionProperties* properties, VuriChangeAttributeSessionOperationHandler* handler,
        const _zyr::node::ZyrnInitiatorChangeAttributeProperties& nodeProperties, AuthenticationListener* listener);
    VuriChangeAttributeSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                     VuriChangeAttributeSessionOperationHandler* handler,
                                                     const _zyr::node::ZyrnResponderProperties& responderProperties);

    // The features given up after the peer's WELCOME.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;

private:
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::chattr::session
