#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorMakeDirectoryProperties;
}

namespace _zyr::driver::mkd::session {

class VuriMakeDirectorySessionOperationHandler;

// The handshake hook of a session that exists for one make-directory: the
// messages that carry the operation's parameters go to the operation
// handler (the base), and after the peer's WELCOME the features a
// make-directory can do without are given up so that an older server is
// offered a version it knows. User-name protection and application
// isolation are never given up here: the HELLO keeps a version that needs
// them.
class VuriMakeDirectorySessionNegotiationIntercepter
    : public _zyr::driver::_session::VuriParameterForwardingIntercepter {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::session::VuriMakeDirectorySessionNegotiationIntercepter";

    // The handler is borrowed.
    VuriMakeDirectorySessionNegotiationIntercepter(
        ZyrpSessionProperties* properties, VuriMakeDirectorySessionOperationHandler* handler,
        const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& nodeProperties, AuthenticationListener* listener);
    VuriMakeDirectorySessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                   VuriMakeDirectorySessionOperationHandler* handler,
                                                   const _zyr::node::ZyrnResponderProperties& responderProperties);

    // The features given up after the peer's WELCOME.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;

private:
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::mkd::session
