#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorRenameLinkProperties;
}

namespace _zyr::driver::renamelink::session {

class VuriRenameLinkSessionOperationHandler;

// The handshake hook of a session that exists for one rename or link: the
// messages that carry the operation's parameters go to the operation
// handler (the base), and after the peer's WELCOME the features the
// operation can do without are
// given up so that an older server is offered a version it knows.
// User-name protection and application isolation are never given up: the
// HELLO keeps a version that needs them.
class VuriRenameLinkSessionNegotiationIntercepter : public _zyr::driver::_session::VuriParameterForwardingIntercepter {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter";

    // The handler is borrowed.
    VuriRenameLinkSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                VuriRenameLinkSessionOperationHandler* handler,
                                                const _zyr::node::ZyrnInitiatorRenameLinkProperties& nodeProperties,
                                                AuthenticationListener* listener);
    VuriRenameLinkSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                VuriRenameLinkSessionOperationHandler* handler,
                                                const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriRenameLinkSessionNegotiationIntercepter() override;

    // The features given up after the peer's WELCOME.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;

private:
    void _overrideRelativeSymlinkTargets(uint8_t peer, ZyrpMessage* message);

    VuriRenameLinkSessionOperationHandler* _handler = nullptr;
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::renamelink::session
