#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriForwardingSessionNegotiationIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorLoginProperties;
class ZyrnResponderProperties;
}  // namespace _zyr::node

namespace _zyr::driver::login::session {

class VuriLoginSessionOperationHandler;

// The login's handshake hook. After the server's WELCOME it gives up the
// features the server's version lacks, keeps the link and transfer features
// that the login may give up and this server lacks as compromised (the
// terminal adapts later operations to them) and lets the base lower the
// version the HELLO offers. User-name protection and application isolation
// are given up only when the login's settings allow it for an earlier
// server, and then with a warning. Bonding is settled by the degree asked
// for. The handshake's operation REQUEST and second RESPONSE go to the login
// handler.
class VuriLoginSessionNegotiationIntercepter
    : public _zyr::driver::_session::VuriForwardingSessionNegotiationIntercepter {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter";
    static constexpr const char* BONDING_REFUSED_ =
        "The server doesn't support a bonding of connections. Please use a channel count of 1 or remove the option "
        "to continue.";

    // The requesting side; the handler is not owned.
    VuriLoginSessionNegotiationIntercepter(ZyrpSessionProperties* properties, VuriLoginSessionOperationHandler* handler,
                                           const _zyr::node::ZyrnInitiatorLoginProperties& login,
                                           AuthenticationListener* listener);
    // The accepting side, which never receives a WELCOME.
    VuriLoginSessionNegotiationIntercepter(ZyrpSessionProperties* properties, VuriLoginSessionOperationHandler* handler,
                                           const _zyr::node::ZyrnResponderProperties& responder);
    ~VuriLoginSessionNegotiationIntercepter() override;

    // Neither crosses to another process.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // Whether the login gave the feature up: it may and the server lacks it.
    bool hasCompromizedFeature(int32_t feature) const { return _compromised.count(feature) != 0; }
    // The features taken out of the HELLO's version, for its tests.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;
    // The handshake's operation REQUEST and second RESPONSE, at the
    // operation exchange.
    int _exchangeOf(Hook hook, int step, const ZyrpMessage* message) const override;

private:
    bool _hasFeatureToCompromise(int32_t feature) const { return _featuresToCompromise.count(feature) != 0; }

    int32_t _multipleConnectionDegreeMaximum = 0;
    bool _noApplicationIOExtensionNotNeeded = false;
    bool _securityDowngradeAllowed = false;
    std::set<int32_t> _featuresToCompromise;
    std::set<int32_t> _compromised;
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::login::session
