#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorPrintWorkingDirectoryProperties;
}

namespace _zyr::driver::pwd::session {

class VuriPrintWorkingDirectorySessionOperationHandler;

// The handshake hook of a session that exists for one working-directory
// printing: the messages that carry the operation's parameters go to the
// operation handler (the base), and after the peer's WELCOME the features
// the printing can do without are given up so that an older server is
// offered a version it knows. As for the other file operations, user-name
// protection and application isolation are never given up here: the HELLO
// keeps a version that needs them.
class VuriPrintWorkingDirectorySessionNegotiationIntercepter
    : public _zyr::driver::_session::VuriParameterForwardingIntercepter {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionNegotiationIntercepter";

    // The handler is borrowed.
    VuriPrintWorkingDirectorySessionNegotiationIntercepter(
        ZyrpSessionProperties* properties, VuriPrintWorkingDirectorySessionOperationHandler* handler,
        const _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties& nodeProperties,
        AuthenticationListener* listener);
    VuriPrintWorkingDirectorySessionNegotiationIntercepter(
        ZyrpSessionProperties* properties, VuriPrintWorkingDirectorySessionOperationHandler* handler,
        const _zyr::node::ZyrnResponderProperties& responderProperties);

    // The features given up after the peer's WELCOME.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;

private:
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::pwd::session
