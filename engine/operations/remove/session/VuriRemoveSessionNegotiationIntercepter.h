#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorRemoveProperties;
}

namespace _zyr::driver::remove::session {

class VuriRemoveSessionOperationHandler;

// The handshake hook of a session that exists for one remove: after the
// peer's WELCOME the features the remove can do without are given up so
// that an older server is offered a version it knows. The large target
// list is given up only for a single target: two or more need it.
class VuriRemoveSessionNegotiationIntercepter : public _zyr::driver::_session::VuriParameterForwardingIntercepter {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::ZyrdrSessionNegotiationIntercepter";

    // The handler is borrowed.
    VuriRemoveSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                            VuriRemoveSessionOperationHandler* handler,
                                            const _zyr::node::ZyrnInitiatorRemoveProperties& nodeProperties,
                                            AuthenticationListener* listener);
    VuriRemoveSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                            VuriRemoveSessionOperationHandler* handler,
                                            const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriRemoveSessionNegotiationIntercepter() override;

    // The features given up after the peer's WELCOME.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;

private:
    bool _singlePath = false;
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::remove::session
